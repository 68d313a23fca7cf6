/*
 * An event filter, owned by the watched widget and freed with it, turns enter and leave events
 * into callbacks.
 */
#include "widgets/hover_watcher.h"

#include <QEnterEvent>
#include <QWidget>

namespace zorva {

HoverWatcher::HoverWatcher(QWidget* watched, std::function<void(QPoint)> on_enter,
                           std::function<void()> on_leave)
    : QObject(watched), on_enter_(std::move(on_enter)), on_leave_(std::move(on_leave)) {
    watched->installEventFilter(this);
}

bool HoverWatcher::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Enter) {
        on_enter_(static_cast<QEnterEvent*>(event)->globalPosition().toPoint());
    } else if (event->type() == QEvent::Leave) {
        on_leave_();
    }
    // False passes the event on, so the widget keeps its own hover handling.
    return false;
}

}  // namespace zorva
