#pragma once

// A TCP relay on 127.0.0.1 that puts a loopback server at a distance: every byte reaches the
// other side `one_way` after it was sent, in either direction, and a new connection's first
// bytes wait one more round trip, as they would behind a real TCP handshake. Bandwidth is not
// limited. One thread serves every connection. When nothing listens on the target port, each
// connection is accepted and closed at once, as by a site that is down.
//
//   testworld::TestServer server;
//   QVERIFY(server.start());
//   testworld::LatencyProxy proxy(server.port(), 25ms);  // 50 ms round trip
//   QVERIFY(proxy.start());
//   // ...point the program at proxy.base_url()...

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace testworld {

class LatencyProxy {
  public:
    LatencyProxy(int target_port, std::chrono::milliseconds one_way);
    ~LatencyProxy();
    LatencyProxy(const LatencyProxy&) = delete;
    LatencyProxy& operator=(const LatencyProxy&) = delete;

    // False when no listening socket could be made. With `ipv6_too`, it also
    // listens on ::1 at the same port, as a host of both address families.
    bool start(bool ipv6_too = false);
    // Closes every relayed connection.
    void stop();

    int port() const { return port_; }
    std::string host() const;      // "localhost:PORT"
    std::string base_url() const;  // "https://localhost:PORT"
    // Connections accepted, including those closed at once because the target did not answer.
    std::size_t connection_count() const { return accepted_; }

  private:
    void run();

    int target_port_;
    std::chrono::milliseconds one_way_;
    int listener_ = -1;
    int listener6_ = -1;  // on ::1, when asked for
    int wake_[2] = {-1, -1};
    int port_ = -1;
    std::atomic<std::size_t> accepted_{0};
    std::thread thread_;
};

}  // namespace testworld
