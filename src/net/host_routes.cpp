#include "net/host_routes.h"

#include <QHostInfo>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <algorithm>
#include <thread>

#include "net/address_race.h"

namespace zorva {
namespace {

constexpr std::chrono::minutes kKeepFor{10};

int default_port(const QUrl& url) {
    return url.scheme() == QLatin1String("http") ? 80 : 443;
}

// Whether the client goes through a proxy for `url`, which then makes the
// connection itself.
bool through_proxy(const QUrl& url) {
    const QList<QNetworkProxy> proxies =
        QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
    return !proxies.isEmpty() && proxies.front().type() != QNetworkProxy::NoProxy &&
           proxies.front().type() != QNetworkProxy::DefaultProxy;
}

bool has_both_families(const QList<QHostAddress>& addresses) {
    const auto ipv4 = [](const QHostAddress& address) {
        return address.protocol() == QAbstractSocket::IPv4Protocol;
    };
    return std::any_of(addresses.begin(), addresses.end(), ipv4) &&
           !std::all_of(addresses.begin(), addresses.end(), ipv4);
}

// Runs on a thread of its own: may block for the lookup and the race.
Route find_route(const QString& host, quint16 port) {
    // The lookup also fills the HTTP client's own cache, so a name reached
    // by name is not looked up twice.
    const QHostInfo info = QHostInfo::fromName(host);
    const QList<QHostAddress> addresses = info.addresses();
    if (addresses.size() < 2) {
        return {};
    }
    const RaceOutcome outcome =
        race_connections(addresses, port, HostRoutes::kAttemptDelay, HostRoutes::kGiveUp);
    if (!outcome.winner) {
        return {};  // nothing answers: the client reports it as it finds it
    }
    if (!has_both_families(addresses) && (*outcome.winner == 0 || outcome.earlier_failed_at_once)) {
        return {};  // the client's own order gets there at once too
    }
    return {addresses.at(*outcome.winner)};
}

}  // namespace

HostRoutes& HostRoutes::instance() {
    // Never destroyed: a race may still be running when the program ends.
    static auto* routes = new HostRoutes;
    return *routes;
}

QString HostRoutes::origin_key(const QUrl& url) {
    return url.host().toLower() + QLatin1Char(':') + QString::number(url.port(default_port(url)));
}

void HostRoutes::prepare(const QUrl& url) {
    if (url.host().isEmpty()) {
        return;  // nothing to reach; the request reports its address
    }
    const QString origin = origin_key(url);
    const auto known = known_.find(origin);
    if (known != known_.end() && !known->second.fresh.hasExpired()) {
        return;
    }
    if (finding_.count(origin) != 0) {
        return;
    }
    QHostAddress literal;
    if (literal.setAddress(url.host()) || through_proxy(url)) {
        known_[origin] = {Route{}, QDeadlineTimer(QDeadlineTimer::Forever)};
        return;
    }
    const quint64 generation = generation_;
    finding_[origin] = generation;
    const QString host = url.host();
    const auto port = static_cast<quint16>(url.port(default_port(url)));
    std::thread([this, origin, host, port, generation] {
        Route route = find_route(host, port);
        QMetaObject::invokeMethod(
            this, [this, origin, route, generation] { settle(origin, route, generation); },
            Qt::QueuedConnection);
    }).detach();
}

void HostRoutes::settle(const QString& origin, Route route, quint64 generation) {
    if (generation != generation_) {
        return;  // found before forget(): a later race decides
    }
    finding_.erase(origin);
    known_[origin] = {std::move(route), QDeadlineTimer(kKeepFor)};
    emit found(origin);
}

std::optional<Route> HostRoutes::route(const QUrl& url) const {
    const auto known = known_.find(origin_key(url));
    if (known == known_.end()) {
        return std::nullopt;
    }
    return known->second.route;
}

void HostRoutes::forget() {
    ++generation_;
    known_.clear();
    finding_.clear();
}

QUrl routed_url(const QUrl& request_url, const Route& route) {
    if (!route.address) {
        return request_url;
    }
    QUrl url = request_url;
    // Without the scope an IPv6 link-local address would not do.
    url.setHost(route.address->toString());
    return url;
}

}  // namespace zorva
