#include "app/input_guard.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include "dialogs/close_request.h"

namespace zorva {
namespace {

// The parentless widget window that `target` (the widget or its platform
// window) stands for, or null.
QWidget* main_window_of(QObject* target) {
    if (auto* widget = qobject_cast<QWidget*>(target)) {
        return widget->isWindow() && widget->parentWidget() == nullptr ? widget : nullptr;
    }
    if (auto* window = qobject_cast<QWindow*>(target)) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->windowHandle() == window && widget->parentWidget() == nullptr) {
                return widget;
            }
        }
    }
    return nullptr;
}

}  // namespace

InputGuard::InputGuard(std::function<void()> on_close_request)
    : on_close_request_(std::move(on_close_request)) {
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

bool InputGuard::eventFilter(QObject* watched, QEvent* event) {
    if (!is_user_input(event)) {
        return false;
    }
    if (event->type() == QEvent::Close) {
        if (QWidget* window = main_window_of(watched)) {
            request_close(window);
            if (on_close_request_) {
                on_close_request_();
            }
        }
    }
    return true;
}

}  // namespace zorva
