#pragma once

class QWidget;

namespace zorva {

// Lays out and paints `window` at once, so what a handler just changed is on
// screen before it starts a wait. User input stays queued.
void draw_now(QWidget* window);

}  // namespace zorva
