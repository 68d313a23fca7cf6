#include "access/keyboard_access.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QShortcut>
#include <QWidget>

namespace zorva {
namespace {

// The styles draw a menu bar item highlighted only while its menu is open;
// the keyboard's place must show also on an item without one.
const char* const kCurrentItemLook =
    "QMenuBar::item:selected { background: palette(highlight); color: palette(highlighted-text); }";

class ReturnActivates : public QObject {
  public:
    ReturnActivates(QWidget* widget, std::function<void()> activate)
        : QObject(widget), activate_(std::move(activate)) {
        widget->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->isAutoRepeat()) {
            return false;
        }
        activate_();
        return true;
    }

  private:
    std::function<void()> activate_;
};

}  // namespace

void open_menu_bar_with_f10(QMenuBar* bar, QWidget* window) {
    bar->setStyleSheet(QString::fromLatin1(kCurrentItemLook));
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), window);
    QObject::connect(f10, &QShortcut::activated, bar, [bar] {
        // The menu bar enters and leaves its keyboard mode on a lone Alt,
        // seen by the window it belongs to; F10 is that tap.
        QWidget* owner = bar->window();
        QKeyEvent alt_down(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
        QCoreApplication::sendEvent(owner, &alt_down);
        QKeyEvent alt_up(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        QCoreApplication::sendEvent(owner, &alt_up);
    });
}

void close_on_escape(QWidget* window) {
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    QObject::connect(escape, &QShortcut::activated, window, [window] { window->close(); });
}

void activate_on_return(QWidget* widget, std::function<void()> activate) {
    new ReturnActivates(widget, std::move(activate));
}

}  // namespace zorva
