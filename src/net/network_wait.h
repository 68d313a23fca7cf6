#pragma once

#include <QDeadlineTimer>
#include <functional>
#include <memory>
#include <vector>

namespace zorva {

class PendingRequest;

enum class WaitEnd {
    Finished,  // at least one of the requests has ended
    Deadline,  // the deadline passed first
    Closing,   // the wait policy asked to stop: the user is closing the program
};

// What a wait does besides running the event loop. The network layer knows
// no windows: the program installs a policy that keeps user input from
// acting during a wait and turns a close of the main window into a stop
// (see app/modal_wait.h). Without one, a wait only runs the event loop.
struct WaitPolicy {
    // True when waits should end at once with WaitEnd::Closing.
    std::function<bool()> stop_requested;
    // Made at the start of each wait and dropped at its end; calling `stop`
    // ends the wait early.
    std::function<std::shared_ptr<void>(std::function<void()> stop)> during_wait;
};

// Installs the policy of every wait from now on; an empty one restores the
// plain wait.
void set_wait_policy(WaitPolicy policy);

// Runs the event loop until one of `requests` has ended, `deadline` passes
// or the wait policy asks to stop, whichever comes first; returns at once
// when one has already ended or a stop is pending. A caller that gets
// Closing ends its work as failed, shows nothing and returns.
WaitEnd wait_for_any(const std::vector<PendingRequest*>& requests,
                     QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

}  // namespace zorva
