#pragma once

#include <QNetworkAccessManager>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <memory>

#include "net/http_types.h"
#include "net/pending_request.h"

namespace zorva {

// An HTTP session with default headers, kept-alive connections and a default
// time-out. request() waits synchronously for its answer: windows keep
// drawing meanwhile, but user input made during the wait is dropped.
// start() lets several exchanges of one session run at the same time.
// A time-out of N seconds bounds the connection and, separately, every wait
// for data, not the whole exchange.
class TimeoutSession {
  public:
    static constexpr qint64 kStreamChunk = 65536;

    explicit TimeoutSession(double timeout = 20);
    TimeoutSession(const TimeoutSession&) = delete;
    TimeoutSession& operator=(const TimeoutSession&) = delete;

    double default_timeout() const { return _default_timeout; }
    // Headers sent with every request of this session, in this order.
    void set_default_headers(HeaderList headers) { default_headers_ = std::move(headers); }
    const HeaderList& default_headers() const { return default_headers_; }
    // Trusts the certificates of a PEM file besides the system's. Returns
    // how many were read.
    int trust_ca_file(const QString& path);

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

    // The request exactly as it would be sent: URL with its query, headers
    // in order, time-out and redirect policy.
    QNetworkRequest build_request(Method method, const QString& url,
                                  const RequestOptions& options) const;

  private:
    friend class PendingRequest;

    double _default_timeout;
    HeaderList default_headers_;
    QSslConfiguration tls_;
    QNetworkAccessManager manager_;
};

// Turns an error status (400-599) into a RequestFailure naming the code, its
// class, the reason phrase and the URL; other statuses pass.
void raise_for_status(const HttpResponse& response);

// The address with its query parameters written in order as name=value
// pairs joined by "&".
QUrl url_with_query(const QString& url, const QueryParams& params);

// "ZORVA/2.4": the user agent of both sessions.
QByteArray user_agent();

}  // namespace zorva
