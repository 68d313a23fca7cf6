#pragma once

#include <QDeadlineTimer>
#include <vector>

namespace zorva {

class PendingRequest;

enum class WaitEnd {
    Finished,  // at least one of the requests has ended
    Deadline,  // the deadline passed first
    Closing,   // the user asked to close the program (see close_request.h)
};

// Runs the event loop until one of `requests` has ended, `deadline` passes
// or the user asks to close the program, whichever comes first; returns at
// once when one has already ended or a close is pending. Windows keep
// drawing meanwhile, but user input made during the wait is discarded. A
// caller that gets Closing ends its work as failed, shows nothing and
// returns.
WaitEnd wait_for_any(const std::vector<PendingRequest*>& requests,
                     QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

}  // namespace zorva
