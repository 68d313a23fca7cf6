#pragma once

#include <QTimer>
#include <QWidget>

namespace zorva {

// An indeterminate progress bar: a block that runs back and forth along the
// trough, one step per timer tick.
class BusyBar : public QWidget {
    Q_OBJECT
  public:
    explicit BusyBar(int length, QWidget* parent = nullptr);

    void start(int interval_ms);
    void stop();
    bool is_running() const { return timer_.isActive(); }
    // Block offset from the trough's left end, in pixels.
    int block_position() const { return position_; }
    int block_width() const;

    QSize sizeHint() const override;

  public slots:
    void step();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QTimer timer_;
    int position_ = 0;
    int direction_ = 1;
};

}  // namespace zorva
