#pragma once

namespace zorva {

// While alive, the pointer over every window of the program is the busy
// pointer, so a wait shows even where nothing else on screen changes.
// Nested ones stack; each puts back what was there before it.
class BusyCursor {
  public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace zorva
