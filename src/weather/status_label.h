#pragma once

#include <QLabel>

namespace zorva {

// The status text of the weather view. A text wider than its room wraps to
// at most two lines, each centred, so a long failure description stays
// inside the window; text() keeps the whole text as it was written. The
// text is always plain.
class StatusLabel : public QLabel {
    Q_OBJECT
  public:
    static constexpr int kMaxLines = 2;

    explicit StatusLabel(int room, QWidget* parent = nullptr);

    int room() const { return room_; }
    // The lines as they are drawn.
    QStringList shown_lines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int room_;
};

}  // namespace zorva
