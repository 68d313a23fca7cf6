/*
 * Pushes layout and paint work through at once, without running the event loop.
 */
#include "widgets/redraw.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QWidget>

namespace zorva {

void draw_now(QWidget* window) {
    // Pending layouts go first; a repaint before them would draw the old geometry.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    window->repaint();
}

void refit(QWidget* changed) {
    changed->updateGeometry();
    for (QWidget* widget = changed; widget != nullptr; widget = widget->parentWidget()) {
        if (widget->layout() != nullptr) {
            widget->layout()->invalidate();
        }
        if (widget->isWindow()) {
            break;
        }
    }
}

}  // namespace zorva
