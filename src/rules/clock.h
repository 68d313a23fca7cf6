#pragma once

#include <QDateTime>
#include <functional>

namespace zorva {

// The local date and time. Everything in the program that asks "what is
// today" asks here, so tests can start the program on any day.
QDateTime local_now();

// Replaces the clock for as long as the object lives.
class ClockOverride {
  public:
    explicit ClockOverride(QDateTime fixed);
    ~ClockOverride();
    ClockOverride(const ClockOverride&) = delete;
    ClockOverride& operator=(const ClockOverride&) = delete;
};

}  // namespace zorva
