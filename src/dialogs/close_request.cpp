#include "dialogs/close_request.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace zorva {
namespace {

QPointer<QWidget>& closing_window() {
    static QPointer<QWidget> window;
    return window;
}

}  // namespace

bool close_requested() {
    return !closing_window().isNull();
}

void request_close(QWidget* window) {
    if (close_requested()) {
        return;
    }
    closing_window() = window;
    // Not now: the action that waited first unwinds (its widgets stay alive
    // until then), then the window closes the way its close button would.
    QTimer::singleShot(0, window, [window] { window->close(); });
}

}  // namespace zorva
