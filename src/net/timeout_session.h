#pragma once

#include <QList>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QString>
#include <QUrl>
#include <array>
#include <memory>

#include "net/host_routes.h"
#include "net/http_status.h"
#include "net/http_types.h"
#include "net/pending_request.h"
#include "net/request_url.h"
#include "net/user_agent.h"

namespace zorva {

// An HTTP session with default headers, kept-alive connections and a default
// time-out. request() waits synchronously for its answer under the wait
// policy installed with set_wait_policy (the program's keeps windows drawing
// and drops user input made during the wait).
// start() lets several exchanges of one session run at the same time.
// A time-out of N seconds bounds the connection and, separately, every wait
// for data; a deadline (three times the time-out unless the request names
// one) bounds the whole exchange, redirects included. Redirects are followed
// hop by hop by the session itself, one request each.
class TimeoutSession {
  public:
    static constexpr qint64 kStreamChunk = 65536;
    // The most a body read whole may hold; a larger one is a failure as soon
    // as it passes this. Streamed bodies have no cap.
    static constexpr qint64 kMaxBodyBytes = 16 * 1024 * 1024;
    // Pools of kept-alive connections a request may pick (see
    // RequestOptions::connection_pool); each opens up to six to one host.
    static constexpr int kConnectionPools = 3;

    explicit TimeoutSession(double timeout = 20);
    TimeoutSession(const TimeoutSession&) = delete;
    TimeoutSession& operator=(const TimeoutSession&) = delete;

    double default_timeout() const { return _default_timeout; }
    // Headers sent with every request of this session, in this order.
    void set_default_headers(HeaderList headers) { default_headers_ = std::move(headers); }
    const HeaderList& default_headers() const { return default_headers_; }
    // From now on the default headers go only to this origin (scheme, host
    // and port) and only over https; a redirect elsewhere is followed
    // without them. For headers that carry a secret.
    void keep_default_headers_to(const QUrl& origin) { header_origin_ = origin; }
    // Trusts the certificates of a PEM file besides the system's. Returns
    // how many were read.
    int trust_ca_file(const QString& path);

    // Opens up to `connections` connections of a pool to the origin of `url`
    // ahead of the requests that will use them, so that a burst of requests
    // does not wait for each connection's handshake in turn. Failures are
    // silent: the requests themselves report them.
    void warm_up(const QUrl& url, int connections, int pool = 0);

    using Method = HttpMethod;
    // Sends the request and returns at once; the exchange runs while the
    // caller goes on. Never throws: every failure is reported by the
    // exchange's result().
    std::unique_ptr<PendingRequest> start(Method method, const QString& url,
                                          const RequestOptions& options = {});
    // start() and a wait for the result. Throws RequestFailure; exceptions
    // of on_body_chunk pass through.
    HttpResponse request(Method method, const QString& url, const RequestOptions& options = {});
    HttpResponse head(const QString& url, const RequestOptions& options = {});
    HttpResponse get(const QString& url, const RequestOptions& options = {});

    // The first request exactly as it would be sent to a host reached by
    // name: URL with its query and headers in order.
    QNetworkRequest build_request(const QString& url, const RequestOptions& options) const;

  private:
    friend class PendingRequest;

    // The client that keeps the connections of a pool; made on first use.
    QNetworkAccessManager& manager(int pool);
    // One hop's request to `url`, with the headers that may go there, sent
    // along `route`.
    QNetworkRequest hop_request(const QUrl& url, const Route& route = {}) const;
    // Opens the connections of warm_up() once the route is known.
    void open_connections(const QUrl& url, int connections, int pool);
    bool may_send_default_headers_to(const QUrl& url) const;
    // True when the only fault the client found with a server's chain is an
    // authority unknown to the system, and the chain leads to one of the
    // extra authorities, valid for `host`.
    bool trusts_despite(const QList<QSslError>& errors, const QList<QSslCertificate>& chain,
                        const QString& host) const;

    double _default_timeout;
    HeaderList default_headers_;
    QUrl header_origin_;  // empty: everywhere
    QSslConfiguration tls_;
    QList<QSslCertificate> extra_authorities_;
    std::array<std::unique_ptr<QNetworkAccessManager>, kConnectionPools> managers_;
};

}  // namespace zorva
