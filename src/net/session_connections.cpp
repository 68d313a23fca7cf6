// The connections of a TimeoutSession: its pools, the connections opened
// ahead of a burst, and the extra authorities it trusts.
#include <QNetworkReply>
#include <QSslCertificate>
#include <algorithm>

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

}  // namespace zorva
