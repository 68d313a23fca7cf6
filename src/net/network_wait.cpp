#include "net/network_wait.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>

#include "net/input_guard.h"
#include "net/pending_request.h"

namespace zorva {
namespace {

bool any_finished(const std::vector<PendingRequest*>& requests) {
    return std::any_of(requests.begin(), requests.end(),
                       [](const PendingRequest* request) { return request->is_finished(); });
}

}  // namespace

WaitEnd wait_for_any(const std::vector<PendingRequest*>& requests, QDeadlineTimer deadline) {
    if (any_finished(requests)) {
        return WaitEnd::Finished;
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
    const InputGuard guard;
    loop.exec();
    return any_finished(requests) ? WaitEnd::Finished : WaitEnd::Deadline;
}

}  // namespace zorva
