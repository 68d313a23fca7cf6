#pragma once

// Makes a port on ::1 drop every new connection, as a host name's broken IPv6
// address does behind a firewall or a dead tunnel: the SYN gets no answer at
// all, so a client waits for its own time-out instead of being refused.
// A listening socket that never accepts, its one-place queue filled at once
// by a connection of its own; the kernel then drops further SYNs.
//
//   testworld::TestServer server;           // listens on 127.0.0.1 only
//   testworld::Ipv6Blackhole hole(server.port());
//   QVERIFY(hole.start());
//   // under with_dual_stack_localhost.sh, "localhost" is ::1 first: every
//   // connection to server.base_url() now meets a silent IPv6 address

namespace testworld {

class Ipv6Blackhole {
  public:
    explicit Ipv6Blackhole(int port) : port_(port) {}
    ~Ipv6Blackhole();
    Ipv6Blackhole(const Ipv6Blackhole&) = delete;
    Ipv6Blackhole& operator=(const Ipv6Blackhole&) = delete;

    // False when ::1 cannot be bound on that port or the queue would not fill.
    bool start();

  private:
    int port_;
    int listener_ = -1;
    int filler_ = -1;
};

// True when "localhost" resolves to ::1 as well as 127.0.0.1 here (see
// with_dual_stack_localhost.sh).
bool localhost_has_ipv6();

}  // namespace testworld
