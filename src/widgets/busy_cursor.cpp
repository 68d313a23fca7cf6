/*
 * Pushes the busy pointer when constructed and pops the topmost override pointer when destroyed.
 */
#include "widgets/busy_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace zorva {

BusyCursor::BusyCursor() {
    QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
}

BusyCursor::~BusyCursor() {
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace zorva
