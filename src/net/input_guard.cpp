/*
 * Swallows user input throughout the application for as long as an InputGuard lives, by filtering
 * events on the application object. Events that is_user_input() does not name, such as timers and
 * painting, still arrive, so the program keeps working meanwhile.
 */
#include "net/input_guard.h"

#include <QCoreApplication>
#include <QEvent>

namespace zorva {

// The application object must exist before the guard is made and still exist when it goes, as both
// ends use it without a null test.
InputGuard::InputGuard() {
    QCoreApplication::instance()->installEventFilter(this);
}

InputGuard::~InputGuard() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool InputGuard::is_user_input(const QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::NonClientAreaMouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        case QEvent::Close:
            // The window's close button; the program's own close() calls are
            // not spontaneous and still go through.
            return event->spontaneous();
        default:
            return false;
    }
}

bool InputGuard::eventFilter(QObject*, QEvent* event) {
    // True stops the event. The receiver is ignored, so windows opened while the guard lives get
    // no input either.
    return is_user_input(event);
}

}  // namespace zorva
