/*
 * Prepares requests under the session's rules and starts exchanges. start() checks the address and
 * hands back a PendingRequest, which calls hop_request() again for each redirect hop, so headers
 * and routing are decided afresh for every address. The blocking calls all go through request(),
 * which starts an exchange and waits for its result.
 */
#include "net/timeout_session.h"

#include <QNetworkReply>
#include <QNetworkRequest>

#include "net/failure_text.h"
#include "net/request_failure.h"
#include "net/user_agent.h"

namespace zorva {

TimeoutSession::TimeoutSession(double timeout)
    : _default_timeout(timeout), tls_(QSslConfiguration::defaultConfiguration()) {}

bool TimeoutSession::may_send_default_headers_to(const QUrl& url) const {
    if (header_origin_.isEmpty()) {
        return true;
    }
    return url.scheme() == QLatin1String("https") &&
           header_origin_.scheme() == QLatin1String("https") &&
           url.host().compare(header_origin_.host(), Qt::CaseInsensitive) == 0 &&
           url.port(443) == header_origin_.port(443);
}

QNetworkRequest TimeoutSession::hop_request(const QUrl& url, const Route& route) const {
    QNetworkRequest request(routed_url(url, route));
    request.setSslConfiguration(tls_);
    // Overrides the manager's automatic deletion, since PendingRequest still reads the reply in
    // its finished handler and releases it itself.
    request.setAttribute(QNetworkRequest::AutoDeleteReplyOnFinishAttribute, false);
    // Redirects are followed by the exchange itself, hop by hop.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("User-Agent", user_agent());
    request.setRawHeader("Accept", "*/*");
    // Judged by the URL as named, not by the routed address. Set after the two headers above, so a
    // default header of the same name replaces them.
    if (may_send_default_headers_to(url)) {
        for (const auto& [name, value] : default_headers_) {
            request.setRawHeader(name, value);
        }
    }
    if (route.address) {
        // Connected at the address, the request still names the host, and the
        // certificate must still be the name's. HTTP/2 would name the address
        // instead (its :authority comes from the URL), so it is not offered.
        request.setRawHeader("Host",
                             url.authority(QUrl::FullyEncoded | QUrl::RemoveUserInfo).toUtf8());
        if (url.scheme() == QLatin1String("https")) {
            request.setPeerVerifyName(url.host());
        }
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    }
    return request;
}

QNetworkRequest TimeoutSession::build_request(const QString& url,
                                              const RequestOptions& options) const {
    return hop_request(url_with_query(url, options.params));
}

std::unique_ptr<PendingRequest> TimeoutSession::start(Method method, const QString& url,
                                                      const RequestOptions& options) {
    const QUrl target = url_with_query(url, options.params);
    // A relative address fails here for want of a host or scheme.
    if (!target.isValid() || target.host().isEmpty() ||
        (target.scheme() != QLatin1String("https") && target.scheme() != QLatin1String("http"))) {
        // The failure travels inside an exchange that is already finished: start() does not throw
        // it, result() does. Such an exchange never emits finished(), so callers must check
        // is_finished() first.
        const RequestFailure failure(RequestFailure::Kind::InvalidUrl, kInvalidUrlText);
        return std::unique_ptr<PendingRequest>(
            new PendingRequest(*this, std::make_exception_ptr(failure)));
    }
    // The constructor is private and open to this class as a friend, which std::make_unique is
    // not.
    return std::unique_ptr<PendingRequest>(new PendingRequest(
        *this, method, target, options, options.timeout.value_or(_default_timeout)));
}

HttpResponse TimeoutSession::request(Method method, const QString& url,
                                     const RequestOptions& options) {
    // The temporary exchange lives until result() has returned its copy of the response. Waiting
    // runs the event loop, so other handlers may run before this call returns.
    return start(method, url, options)->result();
}

HttpResponse TimeoutSession::head(const QString& url, const RequestOptions& options) {
    return request(Method::Head, url, options);
}

HttpResponse TimeoutSession::get(const QString& url, const RequestOptions& options) {
    return request(Method::Get, url, options);
}

}  // namespace zorva
