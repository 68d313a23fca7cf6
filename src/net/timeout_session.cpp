#include "net/timeout_session.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QStringList>
#include <algorithm>

#include "app/constants.h"
#include "net/extra_trust.h"
#include "net/failure_text.h"
#include "net/request_failure.h"

namespace zorva {
namespace {

bool is_error_status(int status) {
    return status >= 400 && status <= 599;
}

}  // namespace

nlohmann::json HttpResponse::json() const {
    // Thrown from the parser's callback to stop at the first level too deep.
    struct TooDeep {};
    const auto limit_depth = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        if ((event == nlohmann::json::parse_event_t::object_start ||
             event == nlohmann::json::parse_event_t::array_start) &&
            depth >= kMaxJsonDepth) {
            throw TooDeep{};
        }
        return true;
    };
    try {
        return nlohmann::json::parse(body.constBegin(), body.constEnd(), limit_depth);
    } catch (const TooDeep&) {
        throw RequestFailure(RequestFailure::Kind::Json, kTooDeepText);
    } catch (const nlohmann::json::exception&) {
        throw RequestFailure(RequestFailure::Kind::Json, kNotJsonText);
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
    if (is_error_status(response.status)) {
        throw RequestFailure(RequestFailure::Kind::Status,
                             status_text(response.status, response.reason, response.url),
                             response.status);
    }
}

TimeoutSession::TimeoutSession(double timeout)
    : _default_timeout(timeout), tls_(QSslConfiguration::defaultConfiguration()) {}

QNetworkAccessManager& TimeoutSession::manager(int pool) {
    Q_ASSERT(pool >= 0 && pool < kConnectionPools);
    auto& manager = managers_.at(static_cast<size_t>(std::clamp(pool, 0, kConnectionPools - 1)));
    if (!manager) {
        manager = std::make_unique<QNetworkAccessManager>();
        // The client makes a reply of its own for each connection opened
        // ahead and keeps no pointer to it; those go when they finish. The
        // replies of exchanges belong to their PendingRequest (see
        // hop_request()).
        manager->setAutoDeleteReplies(true);
        // Connections opened ahead by warm_up() have no exchange of their own
        // to judge their certificates.
        QObject::connect(
            manager.get(), &QNetworkAccessManager::sslErrors,
            [this](QNetworkReply* reply, const QList<QSslError>& errors) {
                if (trusts_despite(errors, reply->sslConfiguration().peerCertificateChain(),
                                   reply->url().host())) {
                    reply->ignoreSslErrors(errors);
                }
            });
    }
    return *manager;
}

void TimeoutSession::warm_up(const QUrl& url, int connections, int pool) {
    // Offered as requests offer them; a connection opened ahead without
    // HTTP/2 on offer would not be shared with the requests.
    QSslConfiguration tls = tls_;
    tls.setAllowedNextProtocols(
        {QSslConfiguration::ALPNProtocolHTTP2, QSslConfiguration::NextProtocolHttp1_1});
    QNetworkAccessManager& client = manager(pool);
    for (int i = 0; i < connections; ++i) {
        if (url.scheme() == QLatin1String("https")) {
            client.connectToHostEncrypted(url.host(), static_cast<quint16>(url.port(443)), tls);
        } else if (url.scheme() == QLatin1String("http")) {
            client.connectToHost(url.host(), static_cast<quint16>(url.port(80)));
        }
    }
}

int TimeoutSession::trust_ca_file(const QString& path) {
    // The TLS configuration is left alone: giving it certificates would make
    // the client read the whole system store before the first handshake,
    // instead of looking up only the authority a server's chain names.
    const QList<QSslCertificate> extra = QSslCertificate::fromPath(path, QSsl::Pem);
    extra_authorities_ += extra;
    return static_cast<int>(extra.size());
}

bool TimeoutSession::trusts_despite(const QList<QSslError>& errors,
                                    const QList<QSslCertificate>& chain,
                                    const QString& host) const {
    return only_unknown_authority(errors) && chain_trusted_by(chain, extra_authorities_, host);
}

bool TimeoutSession::may_send_default_headers_to(const QUrl& url) const {
    if (header_origin_.isEmpty()) {
        return true;
    }
    return url.scheme() == QLatin1String("https") &&
           header_origin_.scheme() == QLatin1String("https") &&
           url.host().compare(header_origin_.host(), Qt::CaseInsensitive) == 0 &&
           url.port(443) == header_origin_.port(443);
}

QNetworkRequest TimeoutSession::hop_request(const QUrl& url) const {
    QNetworkRequest request(url);
    request.setSslConfiguration(tls_);
    request.setAttribute(QNetworkRequest::AutoDeleteReplyOnFinishAttribute, false);
    // Redirects are followed by the exchange itself, hop by hop.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("User-Agent", user_agent());
    request.setRawHeader("Accept", "*/*");
    if (may_send_default_headers_to(url)) {
        for (const auto& [name, value] : default_headers_) {
            request.setRawHeader(name, value);
        }
    }
    return request;
}

QNetworkRequest TimeoutSession::build_request(Method, const QString& url,
                                              const RequestOptions& options) const {
    return hop_request(url_with_query(url, options.params));
}

std::unique_ptr<PendingRequest> TimeoutSession::start(Method method, const QString& url,
                                                      const RequestOptions& options) {
    const QUrl target = url_with_query(url, options.params);
    if (!target.isValid() || target.host().isEmpty() ||
        (target.scheme() != QLatin1String("https") && target.scheme() != QLatin1String("http"))) {
        const RequestFailure failure(RequestFailure::Kind::InvalidUrl, kInvalidUrlText);
        return std::unique_ptr<PendingRequest>(
            new PendingRequest(*this, std::make_exception_ptr(failure)));
    }
    return std::unique_ptr<PendingRequest>(new PendingRequest(
        *this, method, target, options, options.timeout.value_or(_default_timeout)));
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
