/*
 * Runs several requests of one TimeoutSession at the same time against a local test server. The
 * first test starts exchanges with different delays and follows each to its end: an answer, a
 * deadline, an abort or an address refused at the start. The second spreads silent requests over
 * the session's connection pools and counts the connections. Each test gets a new session, while
 * the server is shared and has its script and request log cleared in between.
 */
#include <QDeadlineTimer>
#include <QTest>
#include <string>
#include <vector>

#include "app_harness.h"
#include "net/network_wait.h"
#include "net/request_failure.h"
#include "net/timeout_session.h"
#include "test_server.h"

using namespace std::chrono_literals;
using namespace zorva;
using testworld::Reply;

class ConcurrentExchangesTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();

    void exchanges_of_one_session_run_side_by_side();
    void each_pool_keeps_connections_of_its_own();

  private:
    testworld::TestServer server_;
    // Declared after the server, so it is destroyed before it.
    std::unique_ptr<TimeoutSession> session_;
};

void ConcurrentExchangesTest::initTestCase() {
    QVERIFY(server_.start());
}

void ConcurrentExchangesTest::init() {
    server_.clear_script();
    server_.clear_requests();
    session_ = testworld::trusting_session();
}

void ConcurrentExchangesTest::exchanges_of_one_session_run_side_by_side() {
    server_.script("HEAD", "/a", Reply::with_status(200).delayed(300ms));
    server_.script("HEAD", "/b", Reply::with_status(404).delayed(100ms));
    server_.script("HEAD", "/c", Reply::silence());
    auto a = session_->start(TimeoutSession::Method::Head, testworld::address(server_, "/a"));
    auto b = session_->start(TimeoutSession::Method::Head, testworld::address(server_, "/b"));
    auto c = session_->start(TimeoutSession::Method::Head, testworld::address(server_, "/c"));
    // All three are on the wire before any has been waited for.
    QTRY_COMPARE(server_.request_count(), size_t(3));

    // /b answers after 100 ms and /a after 300 ms, so the wait ends with b finished.
    QCOMPARE(wait_for_any({a.get(), b.get()}), WaitEnd::Finished);
    QVERIFY(b->is_finished());
    QCOMPARE(b->result().status, 404);
    // a may still be on its way here; result() has to wait for it by itself.
    QCOMPARE(a->result().status, 200);

    QVERIFY(!c->is_finished());
    // /c never answers, so the wait can end only by its 100 ms deadline, which leaves the request
    // running.
    QCOMPARE(wait_for_any({c.get()}, QDeadlineTimer(100)), WaitEnd::Deadline);
    // Aborting finishes the request at once, and its result is then a RequestFailure instead of an
    // endless wait.
    c->abort();
    QVERIFY(c->is_finished());
    QVERIFY_THROWS_EXCEPTION(RequestFailure, c->result());

    // start() does not throw for a scheme it cannot use: it hands back a request that is already
    // finished, and the failure comes out of result().
    auto invalid = session_->start(TimeoutSession::Method::Get, QStringLiteral("ftp://x/"));
    QVERIFY(invalid->is_finished());
    QVERIFY_THROWS_EXCEPTION(RequestFailure, invalid->result());
}

void ConcurrentExchangesTest::each_pool_keeps_connections_of_its_own() {
    // Answers that never come, so that every request holds a connection of
    // its own until it is dropped.
    server_.set_fallback(Reply::silence());
    session_->set_default_headers({{"X-Pool-Test", "tak"}});
    constexpr int kRequests = 12;
    std::vector<std::unique_ptr<PendingRequest>> requests;
    for (int i = 0; i < kRequests; ++i) {
        RequestOptions options;
        // Deals the requests out to the pools in turn, so that no pool gets more than its share of
        // the twelve.
        options.connection_pool = i % TimeoutSession::kConnectionPools;
        requests.push_back(session_->start(TimeoutSession::Method::Head,
                                           testworld::address(server_, "/m" + std::to_string(i)),
                                           options));
    }
    // All are on the wire at once: one pool would have sent six and queued
    // the rest. Every pool trusts the CA file and sends the session's headers.
    QTRY_COMPARE(server_.request_count(), size_t(kRequests));
    QCOMPARE(server_.connection_count(), size_t(kRequests));
    for (const auto& request : server_.requests()) {
        QCOMPARE(request.header("X-Pool-Test"), std::string("tak"));
    }
    // The silent answers would keep these requests open, so they are dropped before the test ends.
    for (const auto& request : requests) {
        request->abort();
    }
}

QTEST_MAIN(ConcurrentExchangesTest)
#include "test_concurrent_exchanges.moc"
