/*
 * Speaks texts through a ring of hidden notices: announce() takes the next one, stores the text
 * and sends a show event for it. A delayed text waits in waiting_ while quiet_ runs, and for that
 * time an application-wide event filter restarts the timer at key presses.
 */
#include "access/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <utility>

#include "access/accessibility.h"

namespace zorva {

Notice::Notice(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    hide();
    use_program_interface(this);
}

void Notice::show_text(const QString& text) {
    // Stored before the event, since a listener may ask for the name at once.
    text_ = text;
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

Announcer::Announcer(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("announcer"));
    setFocusPolicy(Qt::NoFocus);
    hide();
    for (Notice*& notice : notices_) {
        notice = new Notice(this);
    }
    quiet_.setSingleShot(true);
    connect(&quiet_, &QTimer::timeout, this, [this] {
        // Said only into the main window, with the screen reader there.
        if (QApplication::activeModalWidget() != nullptr || !this->window()->isActiveWindow()) {
            quiet_.start();
            return;
        }
        qApp->removeEventFilter(this);
        // The single-shot timer is no longer active here, so announce() skips its cancelling
        // branch.
        const QString text = std::exchange(waiting_, QString());
        announce(text);
    });
}

void Announcer::announce(const QString& text) {
    // What waited for quiet is older than this and would cut it short.
    if (quiet_.isActive()) {
        quiet_.stop();
        qApp->removeEventFilter(this);
        waiting_.clear();
    }
    // From 0 the notices used are 1, 2, 3, 0; the fifth announcement reuses notice 1.
    last_ = (last_ + 1) % notices_.size();
    notices_[last_]->show_text(text);
}

QString Announcer::text() const {
    return notices_[last_]->text();
}

void Announcer::announce_when_quiet(const QString& text, int quiet_ms) {
    waiting_ = text;
    quiet_.setInterval(quiet_ms);
    qApp->installEventFilter(this);
    quiet_.start();
}

bool Announcer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && quiet_.isActive()) {
        quiet_.start();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zorva
