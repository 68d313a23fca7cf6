// The connections of a TimeoutSession: its pools, the connections opened
// ahead of a burst, and the extra authorities it trusts.
#include <QNetworkReply>
#include <QSslCertificate>
#include <algorithm>
#include <memory>

#include "net/extra_trust.h"
#include "net/timeout_session.h"

namespace zorva {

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
                // A request sent to an address names its host as the one
                // to verify (see hop_request()).
                const QString host = reply->request().peerVerifyName().isEmpty()
                                         ? reply->url().host()
                                         : reply->request().peerVerifyName();
                if (trusts_despite(errors, reply->sslConfiguration().peerCertificateChain(),
                                   host)) {
                    reply->ignoreSslErrors(errors);
                }
            });
    }
    return *manager;
}

void TimeoutSession::warm_up(const QUrl& url, int connections, int pool) {
    HostRoutes& routes = HostRoutes::instance();
    routes.prepare(url);
    if (routes.route(url)) {
        open_connections(url, connections, pool);
        return;
    }
    const QString origin = HostRoutes::origin_key(url);
    auto waiting = std::make_shared<QMetaObject::Connection>();
    *waiting =
        QObject::connect(&routes, &HostRoutes::found, &manager(pool),
                         [this, url, connections, pool, origin, waiting](const QString& found) {
                             if (found == origin) {
                                 QObject::disconnect(*waiting);
                                 open_connections(url, connections, pool);
                             }
                         });
}

void TimeoutSession::open_connections(const QUrl& url, int connections, int pool) {
    const Route route = HostRoutes::instance().route(url).value_or(Route{});
    // Offered as requests offer them; a connection opened ahead with other
    // protocols on offer would not be shared with the requests.
    QSslConfiguration tls = tls_;
    if (route.address) {
        tls.setAllowedNextProtocols({QSslConfiguration::NextProtocolHttp1_1});
    } else {
        tls.setAllowedNextProtocols(
            {QSslConfiguration::ALPNProtocolHTTP2, QSslConfiguration::NextProtocolHttp1_1});
    }
    const QUrl target = routed_url(url, route);
    QNetworkAccessManager& client = manager(pool);
    for (int i = 0; i < connections; ++i) {
        if (url.scheme() == QLatin1String("https")) {
            client.connectToHostEncrypted(target.host(), static_cast<quint16>(url.port(443)), tls,
                                          route.address ? url.host() : QString());
        } else if (url.scheme() == QLatin1String("http")) {
            client.connectToHost(target.host(), static_cast<quint16>(url.port(80)));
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

}  // namespace zorva
