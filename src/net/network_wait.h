#pragma once

#include <QDeadlineTimer>
#include <vector>

namespace zorva {

class PendingRequest;

enum class WaitEnd {
    Finished,  // at least one of the requests has ended
    Deadline,  // the deadline passed first
};

// Runs the event loop until one of `requests` has ended or `deadline`
// passes, whichever comes first; returns at once when one has already ended.
// Windows keep drawing meanwhile, but user input made during the wait is
// discarded.
WaitEnd wait_for_any(const std::vector<PendingRequest*>& requests,
                     QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

}  // namespace zorva
