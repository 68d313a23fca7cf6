// The race of connections to a name's addresses, on the loopback addresses
// of both families: one that answers, one that refuses and one that drops
// every new connection.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QTest>

#include "app_harness.h"
#include "ipv6_blackhole.h"
#include "net/address_race.h"
#include "test_server.h"

using namespace std::chrono_literals;
using namespace zorva;

namespace {

const QHostAddress kIpv6(QHostAddress::LocalHostIPv6);
const QHostAddress kIpv4(QHostAddress::LocalHost);

// A listening socket on ::1 that the kernel answers for.
class Ipv6Listener {
  public:
    // IPV6_V6ONLY is set before the bind so that the socket leaves IPv4 alone and can share its
    // port number with the test server on 127.0.0.1. The steps are chained with &&, so the first
    // failure skips the rest and leaves ok() false. Nothing accepts: connections are completed by
    // the kernel and wait in the backlog of 16, which is enough for a client that just connects.
    explicit Ipv6Listener(int port) {
        fd_ = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_addr = in6addr_loopback;
        address.sin6_port = htons(static_cast<uint16_t>(port));
        ok_ = fd_ >= 0 && ::setsockopt(fd_, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on) == 0 &&
              ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
              ::listen(fd_, 16) == 0;
    }
    // Closes by descriptor and not by ok_, since a socket whose bind or listen failed is still
    // open.
    ~Ipv6Listener() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    bool ok() const { return ok_; }

  private:
    int fd_ = -1;
    bool ok_ = false;
};

}  // namespace

class AddressRaceTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void the_first_connection_made_wins_data();
    void the_first_connection_made_wins();
    void families_take_turns_data();
    void families_take_turns();

  private:
    testworld::TestServer server_;  // 127.0.0.1 only
};

void AddressRaceTest::initTestCase() {
    QVERIFY(server_.start());
}

// The winner is an index into the list raced below, IPv6 then IPv4: 0 is ::1 and 1 is 127.0.0.1.
// The last column tells whether the addresses before the winner had failed by themselves. It is
// true when IPv6 wins, as nothing comes before it, and false when IPv4 overtakes a silent IPv6
// attempt.
void AddressRaceTest::the_first_connection_made_wins_data() {
    QTest::addColumn<QString>("ipv6");  // what ::1 does on the server's port
    QTest::addColumn<bool>("ipv4_open");
    QTest::addColumn<int>("winner");  // -1: none
    QTest::addColumn<bool>("earlier_failed_at_once");
    QTest::newRow("IPv6 answers") << "answers" << true << 0 << true;
    QTest::newRow("IPv6 refuses") << "refuses" << true << 1 << true;
    // Without the race, the client would wait for IPv6's own time-out.
    QTest::newRow("IPv6 drops") << "drops" << true << 1 << false;
    // The last value is a filler: without a winner it is not compared.
    QTest::newRow("nothing answers") << "refuses" << false << -1 << true;
}

void AddressRaceTest::the_first_connection_made_wins() {
    QFETCH(QString, ipv6);
    QFETCH(bool, ipv4_open);
    QFETCH(int, winner);
    QFETCH(bool, earlier_failed_at_once);

    // The server listens on IPv4 alone, so "refuses" needs no set-up on ::1. For the row where
    // nothing answers, a closed port makes both families refuse.
    const int port = ipv4_open ? server_.port() : testworld::closed_port();
    // Both are declared outside the branches so that the socket in use stays open until the race
    // is over.
    std::unique_ptr<Ipv6Listener> listener;
    std::unique_ptr<testworld::Ipv6Blackhole> hole;
    if (ipv6 == QLatin1String("answers")) {
        listener = std::make_unique<Ipv6Listener>(port);
        if (!listener->ok()) {
            QSKIP("no IPv6 loopback here");
        }
    } else if (ipv6 == QLatin1String("drops")) {
        hole = std::make_unique<testworld::Ipv6Blackhole>(port);
        if (!hole->start()) {
            QSKIP("no IPv6 loopback that drops connections here");
        }
    }

    // A give-up far beyond the attempt delay: a race that waited on the
    // silent address would still be waiting.
    const RaceOutcome outcome =
        race_connections({kIpv6, kIpv4}, static_cast<quint16>(port), 150ms, 20s);
    QCOMPARE(outcome.winner.value_or(-1), winner);
    if (outcome.winner) {
        QCOMPARE(outcome.earlier_failed_at_once, earlier_failed_at_once);
    }
}

// The expected order holds indexes into the given list, not addresses. These addresses come from
// the ranges reserved for documentation and are merely sorted, never connected to.
void AddressRaceTest::families_take_turns_data() {
    QTest::addColumn<QList<QHostAddress>>("addresses");
    QTest::addColumn<QList<int>>("order");
    const QHostAddress v6a(QStringLiteral("2001:db8::1"));
    const QHostAddress v6b(QStringLiteral("2001:db8::2"));
    const QHostAddress v4a(QStringLiteral("192.0.2.1"));
    const QHostAddress v4b(QStringLiteral("192.0.2.2"));
    QTest::newRow("none") << QList<QHostAddress>{} << QList<int>{};
    QTest::newRow("one") << QList<QHostAddress>{v4a} << QList<int>{0};
    // The family of the first address leads and the other follows in turn: v6a (0), v4a (2), then
    // the remaining v6b (1). Within a family the given order is kept.
    QTest::newRow("IPv6 first") << QList<QHostAddress>{v6a, v6b, v4a} << QList<int>{0, 2, 1};
    QTest::newRow("IPv4 first") << QList<QHostAddress>{v4a, v4b, v6a, v6b}
                                << QList<int>{0, 2, 1, 3};
    QTest::newRow("one family") << QList<QHostAddress>{v4a, v4b} << QList<int>{0, 1};
}

void AddressRaceTest::families_take_turns() {
    QFETCH(QList<QHostAddress>, addresses);
    QFETCH(QList<int>, order);
    QCOMPARE(attempt_order(addresses), order);
}

QTEST_GUILESS_MAIN(AddressRaceTest)
#include "test_address_race.moc"
