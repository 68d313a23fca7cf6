#include "latency_proxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <list>
#include <vector>

namespace testworld {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kReadPiece = 64 * 1024;

void set_non_blocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

void set_no_delay(int fd) {
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

// What one side sent, waiting to be handed to the other side.
struct Piece {
    Clock::time_point due;
    std::string bytes;  // empty: the sender closed its side
};

// One direction of a relayed connection.
struct Lane {
    int from = -1;
    int to = -1;
    std::deque<Piece> in_transit;
    std::string due_bytes;  // arrived, not yet taken by the receiver
    bool sender_closed = false;
    bool close_due = false;
    bool finished = false;

    bool wants_read() const { return !sender_closed; }
    bool wants_write() const { return !due_bytes.empty(); }

    // Moves what has arrived by `now` to the receiver's side.
    void deliver(Clock::time_point now) {
        while (!in_transit.empty() && in_transit.front().due <= now) {
            if (in_transit.front().bytes.empty()) {
                close_due = true;
            }
            due_bytes += in_transit.front().bytes;
            in_transit.pop_front();
        }
    }

    // False when the connection broke.
    bool flush() {
        while (!due_bytes.empty()) {
            const ssize_t sent = ::send(to, due_bytes.data(), due_bytes.size(), MSG_NOSIGNAL);
            if (sent < 0) {
                return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
            }
            due_bytes.erase(0, static_cast<std::size_t>(sent));
        }
        if (close_due && !finished) {
            ::shutdown(to, SHUT_WR);
            finished = true;
        }
        return true;
    }
};

struct Connection {
    int client = -1;
    int upstream = -1;
    Clock::time_point opened;
    Lane to_server;
    Lane to_client;
    bool broken = false;

    ~Connection() {
        ::close(client);
        ::close(upstream);
    }
    bool done() const { return broken || (to_server.finished && to_client.finished); }
};

// Reads what `lane.from` has and schedules it; false when the connection broke.
bool take_in(Lane& lane, Clock::time_point due) {
    char buffer[kReadPiece];
    const ssize_t got = ::recv(lane.from, buffer, sizeof buffer, 0);
    if (got < 0) {
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    }
    if (got == 0) {
        lane.sender_closed = true;
        lane.in_transit.push_back({due, std::string()});
    } else {
        lane.in_transit.push_back({due, std::string(buffer, static_cast<std::size_t>(got))});
    }
    return true;
}

}  // namespace

LatencyProxy::LatencyProxy(int target_port, std::chrono::milliseconds one_way)
    : target_port_(target_port), one_way_(one_way) {}

LatencyProxy::~LatencyProxy() {
    stop();
}

std::string LatencyProxy::host() const {
    return "localhost:" + std::to_string(port_);
}

std::string LatencyProxy::base_url() const {
    return "https://" + host();
}

bool LatencyProxy::start(bool ipv6_too) {
    if (thread_.joinable()) {
        return false;
    }
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    socklen_t size = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(listener_, 128) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
        ::pipe(wake_) != 0) {
        stop();
        return false;
    }
    port_ = ntohs(address.sin_port);
    set_non_blocking(listener_);
    if (ipv6_too) {
        listener6_ = ::socket(AF_INET6, SOCK_STREAM, 0);
        sockaddr_in6 address6{};
        address6.sin6_family = AF_INET6;
        address6.sin6_addr = in6addr_loopback;
        address6.sin6_port = htons(static_cast<uint16_t>(port_));
        if (listener6_ < 0 ||
            ::bind(listener6_, reinterpret_cast<sockaddr*>(&address6), sizeof address6) != 0 ||
            ::listen(listener6_, 128) != 0) {
            stop();
            return false;
        }
        set_non_blocking(listener6_);
    }
    thread_ = std::thread([this] { run(); });
    return true;
}

void LatencyProxy::stop() {
    if (thread_.joinable()) {
        const char stop_now = 'x';
        [[maybe_unused]] const ssize_t written = ::write(wake_[1], &stop_now, 1);
        thread_.join();
    }
    for (int* fd : {&listener_, &listener6_, &wake_[0], &wake_[1]}) {
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
}

void LatencyProxy::run() {
    std::list<Connection> connections;
    std::vector<pollfd> polled;
    for (;;) {
        const Clock::time_point now = Clock::now();
        Clock::time_point next_due = Clock::time_point::max();
        for (Connection& connection : connections) {
            for (Lane* lane : {&connection.to_server, &connection.to_client}) {
                lane->deliver(now);
                if (!lane->flush()) {
                    connection.broken = true;
                }
                if (!lane->in_transit.empty()) {
                    next_due = std::min(next_due, lane->in_transit.front().due);
                }
            }
        }
        connections.remove_if([](const Connection& connection) { return connection.done(); });

        polled.clear();
        polled.push_back({wake_[0], POLLIN, 0});
        polled.push_back({listener_, POLLIN, 0});
        polled.push_back({listener6_, POLLIN, 0});
        for (Connection& connection : connections) {
            for (Lane* lane : {&connection.to_server, &connection.to_client}) {
                // A negative descriptor is skipped, so a closed side cannot wake the loop.
                polled.push_back({lane->wants_read() ? lane->from : -1, POLLIN, 0});
                polled.push_back({lane->wants_write() ? lane->to : -1, POLLOUT, 0});
            }
        }
        int timeout_ms = -1;
        if (next_due != Clock::time_point::max()) {
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next_due - now);
            timeout_ms =
                static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, wait.count()));
        }
        if (::poll(polled.data(), polled.size(), timeout_ms) < 0 && errno != EINTR) {
            return;
        }
        if (polled[0].revents != 0) {
            return;  // stop(): every connection closes with the list
        }

        const Clock::time_point arrived = Clock::now();
        std::size_t slot = 3;
        for (Connection& connection : connections) {
            for (Lane* lane : {&connection.to_server, &connection.to_client}) {
                const bool readable = (polled[slot].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
                slot += 2;
                if (!readable) {
                    continue;
                }
                Clock::time_point due = arrived + one_way_;
                if (lane == &connection.to_server) {
                    // The client believes it is connected at once; a real handshake would
                    // have held its first bytes back for one round trip.
                    due = std::max(due, connection.opened + 3 * one_way_);
                }
                if (!take_in(*lane, due)) {
                    connection.broken = true;
                }
            }
        }

        for (const std::size_t listening : {std::size_t(1), std::size_t(2)}) {
            if ((polled[listening].revents & POLLIN) == 0) {
                continue;
            }
            const int client = ::accept(polled[listening].fd, nullptr, nullptr);
            if (client >= 0) {
                ++accepted_;
                const int upstream = ::socket(AF_INET, SOCK_STREAM, 0);
                const sockaddr_in target = loopback(target_port_);
                if (upstream >= 0 && ::connect(upstream, reinterpret_cast<const sockaddr*>(&target),
                                               sizeof target) == 0) {
                    Connection& connection = connections.emplace_back();
                    connection.client = client;
                    connection.upstream = upstream;
                    connection.opened = arrived;
                    for (int fd : {client, upstream}) {
                        set_non_blocking(fd);
                        set_no_delay(fd);
                    }
                    connection.to_server.from = client;
                    connection.to_server.to = upstream;
                    connection.to_client.from = upstream;
                    connection.to_client.to = client;
                } else {
                    ::close(client);
                    if (upstream >= 0) {
                        ::close(upstream);
                    }
                }
            }
        }
    }
}

}  // namespace testworld
