/*
 * Races non-blocking TCP connections to a name's addresses and reports which one was made first.
 * The addresses are put in alternating family order, then a single poll loop starts attempts one
 * by one while earlier ones keep running. Each descriptor belongs to the pending list until it is
 * settled or the race ends, and is closed in either case. Results are kept by the address's place
 * in the caller's list, not by its place in the attempt order.
 */
#include "net/address_race.h"

#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace zorva {
namespace {

using Clock = std::chrono::steady_clock;

// The socket address of `address` on `port`; false for anything but IPv4 and IPv6.
bool socket_address(const QHostAddress& address, quint16 port, sockaddr_storage& storage,
                    socklen_t& size) {
    std::memset(&storage, 0, sizeof storage);
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        auto* in4 = reinterpret_cast<sockaddr_in*>(&storage);
        in4->sin_family = AF_INET;
        in4->sin_port = htons(port);
        in4->sin_addr.s_addr = htonl(address.toIPv4Address());
        size = sizeof(sockaddr_in);
        return true;
    }
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(port);
        // These bytes are already in network order, so they are copied as they are, unlike the
        // IPv4 number above.
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&in6->sin6_addr, bytes.c, sizeof bytes.c);
        const QString scope = address.scopeId();
        if (!scope.isEmpty()) {
            bool numeric = false;
            const uint index = scope.toUInt(&numeric);
            // A scope may be an interface number or a name; an unknown name gives 0, which selects
            // no interface.
            in6->sin6_scope_id = numeric ? index : if_nametoindex(scope.toLatin1().constData());
        }
        size = sizeof(sockaddr_in6);
        return true;
    }
    return false;
}

struct Attempt {
    int fd = -1;
    int index = 0;  // into the addresses raced
    Clock::time_point started;
};

// Starts a connection; a descriptor still connecting, or -1 when it failed
// at once.
int start_connection(const QHostAddress& address, quint16 port) {
    sockaddr_storage storage{};
    socklen_t size = 0;
    if (!socket_address(address, port, storage, size)) {
        return -1;
    }
    const int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    // A non-blocking connect normally reports EINPROGRESS; the outcome is read later, once poll
    // wakes for the descriptor.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&storage), size) == 0 ||
        errno == EINPROGRESS) {
        return fd;
    }
    ::close(fd);
    return -1;
}

// Poll reports a descriptor both when its connection is made and when it fails, so the socket's
// pending error tells the two apart.
bool connected(int fd) {
    int error = 0;
    socklen_t size = sizeof error;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

}  // namespace

QList<int> attempt_order(const QList<QHostAddress>& addresses) {
    if (addresses.isEmpty()) {
        return {};
    }
    const auto first_family = addresses.front().protocol();
    QList<int> first;
    QList<int> other;
    // Indices are collected, not addresses, so results can be traced back to the caller's list.
    // Families 6, 6, 6, 4 give the lists 0, 1, 2 and 3, merged below into 0, 3, 1, 2.
    for (int i = 0; i < addresses.size(); ++i) {
        (addresses.at(i).protocol() == first_family ? first : other).append(i);
    }
    QList<int> order;
    for (int i = 0; i < std::max(first.size(), other.size()); ++i) {
        if (i < first.size()) {
            order.append(first.at(i));
        }
        if (i < other.size()) {
            order.append(other.at(i));
        }
    }
    return order;
}

RaceOutcome race_connections(const QList<QHostAddress>& addresses, quint16 port,
                             std::chrono::milliseconds attempt_delay,
                             std::chrono::milliseconds give_up) {
    const QList<int> order = attempt_order(addresses);
    const Clock::time_point deadline = Clock::now() + give_up;
    std::vector<Attempt> pending;
    std::vector<bool> failed(static_cast<size_t>(addresses.size()), false);
    RaceOutcome outcome;
    int next = 0;
    Clock::time_point next_start = Clock::now();
    // Each pass starts at most one attempt, then sleeps until a descriptor settles, the next
    // attempt is due or the deadline comes.
    while (!outcome.winner && Clock::now() < deadline) {
        // The next attempt, when the last one failed or has had its time.
        if (next < order.size() && (pending.empty() || Clock::now() >= next_start)) {
            const int index = order.at(next++);
            const int fd = start_connection(addresses.at(index), port);
            if (fd < 0) {
                failed[static_cast<size_t>(index)] = true;
                // With the start time set to now, the next pass tries another address without
                // waiting, even while older attempts are pending.
                next_start = Clock::now();
                continue;
            }
            pending.push_back({fd, index, Clock::now()});
            next_start = Clock::now() + attempt_delay;
        }
        if (pending.empty()) {
            break;  // every address failed
        }
        std::vector<pollfd> waits;
        for (const Attempt& attempt : pending) {
            waits.push_back({attempt.fd, POLLOUT, 0});
        }
        // Once no address is left to start, only the deadline limits the sleep.
        const Clock::time_point wake =
            next < order.size() ? std::min(next_start, deadline) : deadline;
        // The cast drops fractions of a millisecond, so one is added: 0.4 ms left would otherwise
        // become a wait of 0 and the loop would spin. A wake time already past must not go
        // negative, which poll takes as no time limit.
        const auto wait_ms = std::max<long long>(
            0,
            std::chrono::duration_cast<std::chrono::milliseconds>(wake - Clock::now()).count() + 1);
        // After an interrupting signal every revents is still 0, so all attempts are carried over
        // to the next pass.
        if (::poll(waits.data(), waits.size(), static_cast<int>(wait_ms)) < 0 && errno != EINTR) {
            break;
        }
        std::vector<Attempt> still;
        // waits[i] and pending[i] describe the same attempt, so pending stays unchanged until the
        // loop is done. It is in starting order, which lets the earlier attempt keep the win.
        for (size_t i = 0; i < waits.size(); ++i) {
            const Attempt& attempt = pending[i];
            if (waits[i].revents == 0) {
                still.push_back(attempt);
            } else if (connected(attempt.fd)) {
                // Of two made at once, the one tried first wins.
                outcome.winner = outcome.winner.value_or(attempt.index);
                ::close(attempt.fd);
            } else {
                // Outright only when it failed before the next attempt was due.
                failed[static_cast<size_t>(attempt.index)] =
                    Clock::now() - attempt.started < attempt_delay;
                ::close(attempt.fd);
                next_start = Clock::now();  // a failure starts the next at once
            }
        }
        pending = std::move(still);
    }
    // Attempts still connecting when the race ends are given up here.
    for (const Attempt& attempt : pending) {
        ::close(attempt.fd);
    }
    if (outcome.winner) {
        // This goes by the caller's order, so an address still pending or never tried counts as
        // not failed. If 0, 2, 1 is the attempt order and 2 wins before 1 is started, the result
        // is false. A winner at 0 has nothing before it and leaves the flag true.
        for (int i = 0; i < *outcome.winner; ++i) {
            outcome.earlier_failed_at_once =
                outcome.earlier_failed_at_once && failed[static_cast<size_t>(i)];
        }
    }
    return outcome;
}

}  // namespace zorva
