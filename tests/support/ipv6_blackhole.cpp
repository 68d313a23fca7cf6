#include "ipv6_blackhole.h"

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>

namespace testworld {
namespace {

sockaddr_in6 loopback6(int port) {
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    address.sin6_port = htons(static_cast<uint16_t>(port));
    return address;
}

// Whether a connection to the port completes within `ms`.
bool connects_within(int port, int ms) {
    const int probe = ::socket(AF_INET6, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (probe < 0) {
        return false;
    }
    const sockaddr_in6 address = loopback6(port);
    bool connected =
        ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (!connected && errno == EINPROGRESS) {
        pollfd wait{probe, POLLOUT, 0};
        int error = 0;
        socklen_t size = sizeof error;
        connected = ::poll(&wait, 1, ms) == 1 &&
                    ::getsockopt(probe, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    ::close(probe);
    return connected;
}

}  // namespace

Ipv6Blackhole::~Ipv6Blackhole() {
    for (const int fd : {filler_, listener_}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

bool Ipv6Blackhole::start() {
    listener_ = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    const sockaddr_in6 address = loopback6(port_);
    if (listener_ < 0 || ::setsockopt(listener_, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on) != 0 ||
        ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 0) != 0) {
        return false;
    }
    // The one place in the queue, taken for good.
    filler_ = ::socket(AF_INET6, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (filler_ < 0) {
        return false;
    }
    ::connect(filler_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    pollfd wait{filler_, POLLOUT, 0};
    if (::poll(&wait, 1, 2000) != 1) {
        return false;
    }
    // From now on a new connection gets no answer.
    return !connects_within(port_, 300);
}

bool localhost_has_ipv6() {
    addrinfo hints{};
    hints.ai_family = AF_INET6;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo("localhost", nullptr, &hints, &found) != 0) {
        return false;
    }
    bool loopback = false;
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        const auto* address = reinterpret_cast<const sockaddr_in6*>(entry->ai_addr);
        loopback = loopback || IN6_IS_ADDR_LOOPBACK(&address->sin6_addr);
    }
    ::freeaddrinfo(found);
    return loopback;
}

}  // namespace testworld
