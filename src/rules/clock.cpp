/*
 * Answers with the system's local time unless an override has stored a fixed one in the static
 * shared by the whole program.
 */
#include "rules/clock.h"

#include <optional>

namespace zorva {
namespace {

std::optional<QDateTime>& fixed_now() {
    static std::optional<QDateTime> now;
    return now;
}

}  // namespace

QDateTime local_now() {
    return fixed_now() ? *fixed_now() : QDateTime::currentDateTime();
}

ClockOverride::ClockOverride(QDateTime fixed) {
    fixed_now() = std::move(fixed);
}

ClockOverride::~ClockOverride() {
    // Returns to the system clock, not to an earlier override.
    fixed_now().reset();
}

}  // namespace zorva
