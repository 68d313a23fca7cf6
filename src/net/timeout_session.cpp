#include "net/timeout_session.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QStringList>
#include <cmath>
#include <exception>

#include "app/constants.h"
#include "net/input_guard.h"
#include "net/request_failure.h"

namespace zorva {
namespace {

QString seconds_text(double seconds) {
    return QString::number(seconds, 'g', 6);
}

bool is_error_status(int status) {
    return status >= 400 && status <= 599;
}

bool is_redirect_status(int status) {
    return status >= 300 && status <= 399;
}

// An answer arrived when the reply has a status and either no error or an
// error that only restates an error status. Anything else (a body cut off,
// a body that cannot be decompressed, a time-out) failed, whatever status
// came before it.
bool answer_arrived(const QNetworkReply& reply, const QVariant& status) {
    return status.isValid() &&
           (reply.error() == QNetworkReply::NoError || is_error_status(status.toInt()));
}

// Collects one reply's outcome while the caller waits.
class Exchange {
  public:
    Exchange(QNetworkReply* reply, std::function<void(const QByteArray&)> sink)
        : reply_(reply), sink_(std::move(sink)) {
        if (sink_) {
            // Bounded once the answer to keep is known: the bodies of
            // redirects being followed are never read, so a bound on them
            // would stall the exchange.
            QObject::connect(reply_, &QNetworkReply::metaDataChanged, [this] {
                if (!is_redirect_status(current_status())) {
                    reply_->setReadBufferSize(TimeoutSession::kStreamChunk);
                }
            });
            QObject::connect(reply_, &QNetworkReply::readyRead, [this] { drain(); });
        }
    }

    void wait() {
        if (reply_->isFinished()) {
            return;
        }
        QEventLoop loop;
        QObject::connect(reply_, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        const InputGuard guard;
        loop.exec();
    }

    // Hands over what arrived after the last readyRead.
    void finish() {
        if (sink_) {
            drain();
        }
    }

    std::exception_ptr sink_failure() const { return sink_failure_; }
    bool streamed() const { return static_cast<bool>(sink_); }

  private:
    int current_status() const {
        return reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

    void drain() {
        if (sink_failure_) {
            return;
        }
        const bool keep = !is_error_status(current_status());
        try {
            while (reply_->bytesAvailable() > 0) {
                const QByteArray chunk = reply_->read(TimeoutSession::kStreamChunk);
                if (keep && !chunk.isEmpty()) {
                    sink_(chunk);
                }
            }
        } catch (...) {
            sink_failure_ = std::current_exception();
            reply_->abort();
        }
    }

    QNetworkReply* reply_;
    std::function<void(const QByteArray&)> sink_;
    std::exception_ptr sink_failure_;
};

[[noreturn]] void fail_transport(const QNetworkReply& reply, const QUrl& url, double timeout) {
    using Kind = RequestFailure::Kind;
    const QString where = url.toDisplayString();
    switch (reply.error()) {
        case QNetworkReply::OperationCanceledError:
        case QNetworkReply::TimeoutError:
            // Only the transfer time-out cancels a request the program did not abort itself.
            throw RequestFailure(Kind::Timeout,
                                 QStringLiteral("Przekroczono limit czasu (%1 s) podczas "
                                                "oczekiwania na %2")
                                     .arg(seconds_text(timeout), where));
        case QNetworkReply::SslHandshakeFailedError:
            throw RequestFailure(
                Kind::Tls,
                QStringLiteral("Błąd TLS: %1 (%2)").arg(reply.errorString().simplified(), where));
        case QNetworkReply::TooManyRedirectsError:
        case QNetworkReply::InsecureRedirectError:
            throw RequestFailure(Kind::Redirects, QStringLiteral("Zbyt wiele przekierowań lub "
                                                                 "niebezpieczne przekierowanie: %1")
                                                      .arg(where));
        default:
            throw RequestFailure(Kind::Connection, QStringLiteral("%1 (%2)").arg(
                                                       reply.errorString().simplified(), where));
    }
}

HeaderList headers_of(const QNetworkReply& reply) {
    HeaderList headers;
    for (const auto& pair : reply.rawHeaderPairs()) {
        headers.append({pair.first, pair.second});
    }
    return headers;
}

}  // namespace

nlohmann::json HttpResponse::json() const {
    try {
        return nlohmann::json::parse(body.constBegin(), body.constEnd());
    } catch (const nlohmann::json::exception& error) {
        throw RequestFailure(RequestFailure::Kind::Json,
                             QStringLiteral("Odpowiedź z %1 nie jest poprawnym JSON-em: %2")
                                 .arg(url.toDisplayString(), QString::fromUtf8(error.what())));
    }
}

QByteArray user_agent() {
    return QByteArrayLiteral("ZORVA/") + CURRENT_VERSION.toLatin1();
}

QUrl url_with_query(const QString& url, const QueryParams& params) {
    QUrl result(url);
    if (params.empty()) {
        return result;
    }
    QStringList pairs;
    for (const auto& [name, value] : params) {
        pairs << QString::fromLatin1(QUrl::toPercentEncoding(name) + '=' +
                                     QUrl::toPercentEncoding(value));
    }
    result.setQuery(pairs.join(QLatin1Char('&')), QUrl::StrictMode);
    return result;
}

void raise_for_status(const HttpResponse& response) {
    if (!is_error_status(response.status)) {
        return;
    }
    const QString kind =
        response.status < 500 ? QStringLiteral("Błąd klienta") : QStringLiteral("Błąd serwera");
    throw RequestFailure(
        RequestFailure::Kind::Status,
        QStringLiteral("%1 %2: %3 dla adresu: %4")
            .arg(QString::number(response.status), kind, QString::fromUtf8(response.reason),
                 response.url.toDisplayString()),
        response.status);
}

TimeoutSession::TimeoutSession(double timeout)
    : _default_timeout(timeout), tls_(QSslConfiguration::defaultConfiguration()) {
    manager_.setAutoDeleteReplies(false);
}

int TimeoutSession::trust_ca_file(const QString& path) {
    const QList<QSslCertificate> extra = QSslCertificate::fromPath(path, QSsl::Pem);
    if (!extra.isEmpty()) {
        tls_.setCaCertificates(QSslConfiguration::systemCaCertificates() + extra);
    }
    return static_cast<int>(extra.size());
}

QNetworkRequest TimeoutSession::build_request(Method method, const QString& url,
                                              const RequestOptions& options) const {
    QNetworkRequest request(url_with_query(url, options.params));
    request.setSslConfiguration(tls_);
    const double timeout = options.timeout.value_or(_default_timeout);
    request.setTransferTimeout(static_cast<int>(std::lround(timeout * 1000)));
    const bool follow = options.follow_redirects.value_or(method == Method::Get);
    // Followed redirects never step down from https to http: the weather
    // session's headers carry the API key.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute,
        follow ? QNetworkRequest::NoLessSafeRedirectPolicy : QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("User-Agent", user_agent());
    request.setRawHeader("Accept", "*/*");
    for (const auto& [name, value] : default_headers_) {
        request.setRawHeader(name, value);
    }
    return request;
}

HttpResponse TimeoutSession::request(Method method, const QString& url,
                                     const RequestOptions& options) {
    const QNetworkRequest request = build_request(method, url, options);
    const QUrl target = request.url();
    if (!target.isValid() || target.host().isEmpty() ||
        (target.scheme() != QLatin1String("https") && target.scheme() != QLatin1String("http"))) {
        throw RequestFailure(RequestFailure::Kind::InvalidUrl,
                             QStringLiteral("Nieprawidłowy adres URL: %1").arg(url));
    }

    std::unique_ptr<QNetworkReply> reply(method == Method::Head ? manager_.head(request)
                                                                : manager_.get(request));
    Exchange exchange(reply.get(), options.on_body_chunk);
    exchange.wait();
    exchange.finish();
    if (exchange.sink_failure()) {
        std::rethrow_exception(exchange.sink_failure());
    }

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!answer_arrived(*reply, status)) {
        fail_transport(*reply, target, options.timeout.value_or(_default_timeout));
    }

    HttpResponse response;
    response.status = status.toInt();
    response.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    response.headers = headers_of(*reply);
    response.url = reply->url();
    if (!exchange.streamed()) {
        response.body = reply->readAll();
    }
    if (options.raise_for_status) {
        raise_for_status(response);
    }
    return response;
}

HttpResponse TimeoutSession::head(const QString& url, const RequestOptions& options) {
    return request(Method::Head, url, options);
}

HttpResponse TimeoutSession::get(const QString& url, const RequestOptions& options) {
    return request(Method::Get, url, options);
}

}  // namespace zorva
