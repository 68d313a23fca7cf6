#include "net/host_routes.h"

#include <QCoreApplication>
#include <QHostInfo>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QThread>
#include <algorithm>
#include <memory>
#include <mutex>
#include <thread>

#include "net/address_race.h"

namespace zorva {
namespace {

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

// Runs on a thread of its own: blocks for the race. None when nothing
// answered: the client then reports what it finds itself.
std::optional<Route> route_by_race(const QList<QHostAddress>& addresses, quint16 port) {
    const RaceOutcome outcome =
        race_connections(addresses, port, HostRoutes::kAttemptDelay, HostRoutes::kGiveUp);
    if (!outcome.winner) {
        return std::nullopt;
    }
    if (!has_both_families(addresses) && (*outcome.winner == 0 || outcome.earlier_failed_at_once)) {
        return Route{};  // the client's own order gets there at once too
    }
    return Route{addresses.at(*outcome.winner)};
}

// Whether the application is still there to hear of a race's end. A race
// may outlast it (it gives up only after kGiveUp); once the application's
// destruction has begun, nothing is posted to it any more.
struct Listening {
    std::mutex mutex;
    bool open = true;
};

std::shared_ptr<Listening> listening() {
    static const auto state = [] {
        auto made = std::make_shared<Listening>();
        qAddPostRoutine([] {
            const std::lock_guard<std::mutex> lock(listening()->mutex);
            listening()->open = false;
        });
        return made;
    }();
    return state;
}

}  // namespace

HostRoutes& HostRoutes::instance() {
    // Never destroyed: a race may still be running when the program ends.
    listening();
    static auto* routes = new HostRoutes;
    Q_ASSERT(QThread::currentThread() == routes->thread());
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
    finding_[origin] = url;
    const auto port = static_cast<quint16>(url.port(default_port(url)));
    // Qt's own lookup, which also fills the HTTP client's cache, so that a
    // name reached by name is not looked up twice.
    QHostInfo::lookupHost(url.host(), this,
                          [this, origin, port, generation](const QHostInfo& info) {
                              race(origin, port, generation, info.addresses());
                          });
}

void HostRoutes::race(const QString& origin, quint16 port, quint64 generation,
                      const QList<QHostAddress>& addresses) {
    if (addresses.size() < 2 || generation != generation_) {
        // Nothing to choose from, or forgotten meanwhile.
        settle(origin, {}, generation, !addresses.isEmpty());
        return;
    }
    std::thread([this, origin, port, generation, addresses, state = listening()] {
        const std::optional<Route> route = route_by_race(addresses, port);
        const std::lock_guard<std::mutex> lock(state->mutex);
        if (state->open) {
            QMetaObject::invokeMethod(
                this,
                [this, origin, route, generation] {
                    settle(origin, route.value_or(Route{}), generation, route.has_value());
                },
                Qt::QueuedConnection);
        }
    }).detach();
}

void HostRoutes::settle(const QString& origin, Route route, quint64 generation, bool answered) {
    if (generation != generation_) {
        return;  // found before forget(), which has it found again
    }
    finding_.erase(origin);
    known_[origin] = {std::move(route),
                      answered ? QDeadlineTimer(kKeepFor) : QDeadlineTimer(kKeepUnanswered)};
    emit found(origin);
}

std::optional<Route> HostRoutes::route(const QUrl& url) const {
    const auto known = known_.find(origin_key(url));
    if (known == known_.end()) {
        return std::nullopt;
    }
    return known->second.route;
}

void HostRoutes::forget_address(const QUrl& url) {
    const auto known = known_.find(origin_key(url));
    if (known != known_.end() && known->second.route.address) {
        known_.erase(known);
    }
}

void HostRoutes::forget() {
    ++generation_;
    known_.clear();
    // Routes being found are found again, for the exchanges waiting on them.
    const std::map<QString, QUrl> being_found = std::move(finding_);
    finding_.clear();
    for (const auto& [origin, url] : being_found) {
        prepare(url);
    }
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
