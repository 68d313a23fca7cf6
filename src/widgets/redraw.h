#pragma once

class QWidget;

namespace zorva {

// Lays out and paints `window` at once, so what a handler just changed is on
// screen before it starts a wait. User input stays queued.
void draw_now(QWidget* window);

// Lays out anew every layout from `changed` up to its window, after its
// size hint changed (a longer text), so it gets its room at once.
void refit(QWidget* changed);

}  // namespace zorva
