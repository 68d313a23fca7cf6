/*
 * Runs a nested event loop until a request ends, a deadline passes or the installed policy asks to
 * stop. The policy is one static object shared by every wait. The same conditions are tested
 * before the loop and again after it, because quitting the loop does not say which of them caused
 * it.
 */
#include "net/network_wait.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>

#include "net/pending_request.h"

namespace zorva {
namespace {

WaitPolicy& policy() {
    static WaitPolicy installed;
    return installed;
}

bool stop_requested() {
    return policy().stop_requested && policy().stop_requested();
}

bool any_finished(const std::vector<PendingRequest*>& requests) {
    return std::any_of(requests.begin(), requests.end(),
                       [](const PendingRequest* request) { return request->is_finished(); });
}

}  // namespace

void set_wait_policy(WaitPolicy installed) {
    policy() = std::move(installed);
}

WaitEnd wait_for_any(const std::vector<PendingRequest*>& requests, QDeadlineTimer deadline) {
    if (any_finished(requests)) {
        return WaitEnd::Finished;
    }
    // Tested after the requests, so an answer that is already there is returned even while the
    // program is closing.
    if (stop_requested()) {
        return WaitEnd::Closing;
    }
    if (deadline.hasExpired()) {
        return WaitEnd::Deadline;
    }
    QEventLoop loop;
    for (PendingRequest* request : requests) {
        QObject::connect(request, &PendingRequest::finished, &loop, &QEventLoop::quit);
    }
    QTimer deadline_timer;
    if (!deadline.isForever()) {
        deadline_timer.setSingleShot(true);
        deadline_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&deadline_timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        deadline_timer.start(std::max<qint64>(0, deadline.remainingTime()));
    }
    // Held only for its lifetime. Being declared after loop, it is destroyed first, while the loop
    // that the stop callback captures by reference still exists.
    const std::shared_ptr<void> during =
        policy().during_wait ? policy().during_wait([&loop] { loop.quit(); }) : nullptr;
    loop.exec();
    if (any_finished(requests)) {
        return WaitEnd::Finished;
    }
    // Reached by any quit that left no request finished and no stop pending;
    // PendingRequest::wait() simply waits again on that result.
    return stop_requested() ? WaitEnd::Closing : WaitEnd::Deadline;
}

}  // namespace zorva
