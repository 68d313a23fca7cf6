#include "net/timeout_session.h"

#include <QNetworkRequest>
#include <QSslCertificate>
#include <QStringList>
#include <cmath>

#include "app/constants.h"
#include "net/request_failure.h"

namespace zorva {
namespace {

bool is_error_status(int status) {
    return status >= 400 && status <= 599;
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

std::unique_ptr<PendingRequest> TimeoutSession::start(Method method, const QString& url,
                                                      const RequestOptions& options) {
    const QNetworkRequest request = build_request(method, url, options);
    const QUrl target = request.url();
    if (!target.isValid() || target.host().isEmpty() ||
        (target.scheme() != QLatin1String("https") && target.scheme() != QLatin1String("http"))) {
        const RequestFailure failure(RequestFailure::Kind::InvalidUrl,
                                     QStringLiteral("Nieprawidłowy adres URL: %1").arg(url));
        return std::unique_ptr<PendingRequest>(
            new PendingRequest(*this, std::make_exception_ptr(failure)));
    }
    return std::unique_ptr<PendingRequest>(new PendingRequest(
        *this, method, request, options, options.timeout.value_or(_default_timeout)));
}

HttpResponse TimeoutSession::request(Method method, const QString& url,
                                     const RequestOptions& options) {
    return start(method, url, options)->result();
}

HttpResponse TimeoutSession::head(const QString& url, const RequestOptions& options) {
    return request(Method::Head, url, options);
}

HttpResponse TimeoutSession::get(const QString& url, const RequestOptions& options) {
    return request(Method::Get, url, options);
}

}  // namespace zorva
