#pragma once

#include <QNetworkRequest>
#include <QObject>
#include <exception>
#include <memory>

#include "net/http_types.h"

class QNetworkReply;

namespace zorva {

class TimeoutSession;

// One exchange of a TimeoutSession that runs while the caller goes on: the
// caller may start several and wait for them together (see network_wait.h).
// It must not outlive its session.
class PendingRequest : public QObject {
    Q_OBJECT
  public:
    ~PendingRequest() override;
    PendingRequest(const PendingRequest&) = delete;
    PendingRequest& operator=(const PendingRequest&) = delete;

    bool is_finished() const { return finished_; }
    // Waits until the exchange has ended, then gives its answer. Throws
    // RequestFailure as TimeoutSession::request does; an exception of the
    // body sink passes through.
    HttpResponse result();
    // Ends the exchange at once as a failure; nothing happens when it has
    // already ended.
    void abort();
    // Runs the event loop until the exchange has ended; user input made
    // meanwhile is discarded.
    void wait();

  signals:
    // Emitted once, when the exchange has ended either way.
    void finished();

  private:
    friend class TimeoutSession;
    PendingRequest(TimeoutSession& session, HttpMethod method, const QNetworkRequest& request,
                   RequestOptions options, double timeout);
    // An exchange that failed before anything was sent.
    PendingRequest(TimeoutSession& session, std::exception_ptr failure);

    void on_ready_read();
    void on_reply_finished();
    void drain_to_sink();
    void finish_with(std::exception_ptr failure);

    TimeoutSession& session_;
    RequestOptions options_;
    double timeout_ = 0;
    QUrl target_;
    std::unique_ptr<QNetworkReply> reply_;
    std::exception_ptr failure_;
    HttpResponse response_;
    bool finished_ = false;
    bool aborted_ = false;
};

}  // namespace zorva
