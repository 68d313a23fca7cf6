#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslError>
#include <QTimer>
#include <QUrl>
#include <exception>
#include <memory>

#include "net/http_types.h"

class QNetworkReply;

namespace zorva {

class RequestFailure;
class TimeoutSession;

// One exchange of a TimeoutSession that runs while the caller goes on: the
// caller may start several and wait for them together (see network_wait.h).
// It must not outlive its session.
//
// Each hop of a redirect chain is one request; the exchange follows the
// chain itself, so every hop gets the session's rules: the default headers
// only where the session allows them, a time-out of N seconds for the
// connection and for each wait for data, one deadline for the whole chain,
// and a cap on a body read whole.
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
    // meanwhile is discarded. A close request ends the exchange as failed.
    void wait();

  signals:
    // Emitted once, when the exchange has ended either way.
    void finished();
    // Emitted for each redirect followed, before its next hop is sent.
    // A receiver that ends the exchange must be connected queued.
    void redirected(const QUrl& next);

  private:
    friend class TimeoutSession;
    PendingRequest(TimeoutSession& session, HttpMethod method, const QUrl& url,
                   RequestOptions options, double timeout);
    // An exchange that failed before anything was sent.
    PendingRequest(TimeoutSession& session, std::exception_ptr failure);

    // What the current hop has shown of itself so far.
    struct Hop {
        bool status_known = false;
        bool redirect = false;        // an answer to follow, whose body is dropped
        int sends = 0;                // times the client put the request on the wire
        bool answer_started = false;  // any part of an answer arrived
    };

    void start_hop(const QUrl& url);
    // Sends the current hop once its host's route is known.
    void send_hop();
    void on_route_found(const QString& origin);
    void on_connecting();
    void on_request_sent();
    void on_meta_data();
    void on_ready_read();
    void on_reply_finished();
    void follow_redirect();
    void take_body();
    void restart_wait_timer();
    void fail(const RequestFailure& failure);
    void finish_with(std::exception_ptr failure);
    void release_reply();

    TimeoutSession& session_;
    HttpMethod method_ = HttpMethod::Get;
    RequestOptions options_;
    double timeout_ = 0;
    double deadline_ = 0;
    bool follow_ = false;
    QUrl url_;  // of the current hop, as named (see host_routes.h)
    bool awaiting_route_ = false;
    int redirects_ = 0;
    bool all_http2_ = true;  // every hop's answer so far came over HTTP/2
    Hop hop_;
    QPointer<QNetworkReply> reply_;
    QList<QSslError::SslError> ssl_errors_;
    QTimer wait_timer_;
    QTimer deadline_timer_;
    QByteArray body_;
    std::exception_ptr failure_;
    HttpResponse response_;
    bool finished_ = false;
};

}  // namespace zorva
