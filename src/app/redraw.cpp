#include "app/redraw.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace zorva {

void draw_now(QWidget* window) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    window->repaint();
}

}  // namespace zorva
