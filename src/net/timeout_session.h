#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

namespace zorva {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;
using QueryParams = std::vector<std::pair<QString, QString>>;

struct HttpResponse {
    int status = 0;
    QByteArray reason;
    HeaderList headers;
    QByteArray body;  // empty when the body was streamed to the caller
    QUrl url;         // the final address, after any redirects

    // The body read as JSON; a body that is not JSON is a RequestFailure.
    nlohmann::json json() const;
};

struct RequestOptions {
    QueryParams params;                    // sent in this order
    std::optional<double> timeout;         // seconds; the session's default when absent
    std::optional<bool> follow_redirects;  // GET follows and HEAD does not, unless given
    bool raise_for_status = false;         // statuses 400-599 become a RequestFailure
    // When set, the body of a final answer below 400 is handed over in pieces
    // of at most kStreamChunk bytes as it arrives and is not kept in the
    // response; the bodies of error answers are dropped. An exception thrown
    // here aborts the request and reaches the caller.
    std::function<void(const QByteArray& chunk)> on_body_chunk;
};

// An HTTP session with default headers, kept-alive connections and a default
// time-out. Every request waits synchronously for its answer: windows keep
// drawing meanwhile, but user input made during the wait is dropped.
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

    enum class Method { Head, Get };
    // Throws RequestFailure; exceptions of on_body_chunk pass through.
    HttpResponse request(Method method, const QString& url, const RequestOptions& options = {});
    HttpResponse head(const QString& url, const RequestOptions& options = {});
    HttpResponse get(const QString& url, const RequestOptions& options = {});

    // The request exactly as it would be sent: URL with its query, headers
    // in order, time-out and redirect policy.
    QNetworkRequest build_request(Method method, const QString& url,
                                  const RequestOptions& options) const;

  private:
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
