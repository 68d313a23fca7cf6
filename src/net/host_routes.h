#pragma once

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <map>
#include <optional>

namespace zorva {

// How to reach a host: by its name, as the HTTP client does on its own, or
// at one of its addresses chosen beforehand, the name kept for TLS and the
// Host header.
struct Route {
    std::optional<QHostAddress> address;  // none: by name
};

// The routes of this process to the hosts it talks to, found the way
// browsers do (see address_race.h): the name looked up by Qt, its addresses
// raced on a thread of their own, and the route kept for ten minutes, as
// networks change.
//
// A name with addresses of both families is reached at the address whose
// connection won the race. Qt 6.4's HTTP client, left to such a name itself,
// waits half a minute on an IPv6 address that drops packets before it tries
// IPv4, and after it has chosen a family on an HTTP/2-capable connection it
// takes a later error of that connection for the losing attempt's and
// swallows it, so the exchange waits for its own time-out instead of
// failing. Reached at an address, the request still names the host (Host
// header, TLS name), and HTTP/2, which would name the address instead, is
// not offered. A name of one family is reached by name unless its first
// address stays silent while a later one answers.
class HostRoutes : public QObject {
    Q_OBJECT
  public:
    // After this long without an answer, the next address is tried as well.
    static constexpr std::chrono::milliseconds kAttemptDelay{150};
    // After this long the race ends; the name is used then.
    static constexpr std::chrono::milliseconds kGiveUp{30000};
    // A route found is kept this long; one found without an answer (no
    // address, nothing connected) only briefly, as the network may be back.
    static constexpr std::chrono::minutes kKeepFor{10};
    static constexpr std::chrono::seconds kKeepUnanswered{10};

    // The routes of the process; made on first use, in the main thread.
    static HostRoutes& instance();

    // Starts finding the route to the origin of `url` unless it is known or
    // being found. Returns at once.
    void prepare(const QUrl& url);
    // The route to the origin of `url`; none until it has been found once
    // (a route being found again after ten minutes is used meanwhile).
    std::optional<Route> route(const QUrl& url) const;
    // Forgets every route (for tests that change the network); routes being
    // found are found afresh.
    void forget();
    // Forgets the route to the origin of `url` when it is a chosen address
    // that failed to connect, so that the next exchange finds it afresh.
    void forget_address(const QUrl& url);

  signals:
    // A route was found; `origin` as origin_key() gives it.
    void found(const QString& origin);

  public:
    static QString origin_key(const QUrl& url);

  private:
    HostRoutes() = default;
    // Races connections to a looked-up name's addresses on a thread of its own.
    void race(const QString& origin, quint16 port, quint64 generation,
              const QList<QHostAddress>& addresses);
    void settle(const QString& origin, Route route, quint64 generation, bool answered);

    struct Known {
        Route route;
        QDeadlineTimer fresh;
    };
    std::map<QString, Known> known_;
    std::map<QString, QUrl> finding_;  // origin to a URL of it, while its route is found
    quint64 generation_ = 0;
};

// `request_url` with the route's address as its host, when it has one.
QUrl routed_url(const QUrl& request_url, const Route& route);

}  // namespace zorva
