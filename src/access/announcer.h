#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>
#include <array>

namespace zorva {

// One announcement as a screen reader meets it: an unseen notification
// named by its text.
class Notice : public QWidget {
    Q_OBJECT
  public:
    explicit Notice(QWidget* parent);

    QString text() const { return text_; }
    // Gives the notice `text` and tells the screen reader it is shown.
    void show_text(const QString& text);

  private:
    QString text_;
};

// Says a short text through the screen reader without moving the focus:
// the outcome of a lookup while the focus stays on its button. A screen
// reader presents a notification when it is shown (Qt 6.4 has no
// announcement of its own); nothing is drawn, every notice stays hidden.
class Announcer : public QWidget {
    Q_OBJECT
  public:
    explicit Announcer(QWidget* window);

    void announce(const QString& text);
    // Announces `text` once the person has pressed no key for `quiet_ms`,
    // the main window is the active one and no dialog is open: what the program learnt while the
    // screen reader was still saying where the focus is. An announcement made meanwhile takes its
    // place.
    void announce_when_quiet(const QString& text, int quiet_ms);
    // The last text announced.
    QString text() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // A screen reader reads a notice's name when it comes to the event,
    // which may be after the next announcement: each of a few announcements
    // in a row keeps a notice of its own.
    std::array<Notice*, 4> notices_{};
    size_t last_ = 0;
    QString waiting_;
    QTimer quiet_;
};

}  // namespace zorva
