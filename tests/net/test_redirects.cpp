#include <QTest>
#include <string>

#include "app_harness.h"
#include "net/request_failure.h"
#include "net/timeout_session.h"
#include "test_server.h"

using namespace std::chrono_literals;
using namespace zorva;
using testworld::Reply;

class RedirectsTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();

    void redirects_follow_get_but_not_head();
    void each_redirect_hop_is_sent_once();

  private:
    testworld::TestServer server_;
    std::unique_ptr<TimeoutSession> session_;
};

void RedirectsTest::initTestCase() {
    QVERIFY(server_.start());
}

void RedirectsTest::init() {
    server_.clear_script();
    server_.clear_requests();
    session_ = testworld::trusting_session();
}

void RedirectsTest::redirects_follow_get_but_not_head() {
    server_.script("GET", "/old", Reply::redirect(301, "/new"));
    server_.script("HEAD", "/old", Reply::redirect(301, "/new"));
    server_.script("GET", "/new", Reply::ok("moved here"));
    server_.script("HEAD", "/new", Reply::with_status(200));

    const HttpResponse followed = session_->get(testworld::address(server_, "/old"));
    QCOMPARE(followed.status, 200);
    QCOMPARE(followed.body, QByteArray("moved here"));
    QCOMPARE(followed.url.path(), QStringLiteral("/new"));

    QCOMPARE(session_->head(testworld::address(server_, "/old")).status, 301);
    RequestOptions follow;
    follow.follow_redirects = true;
    QCOMPARE(session_->head(testworld::address(server_, "/old"), follow).status, 200);
    RequestOptions stay;
    stay.follow_redirects = false;
    QCOMPARE(session_->get(testworld::address(server_, "/old"), stay).status, 301);

    server_.script("GET", "/loop", Reply::redirect(302, "/loop"));
    try {
        session_->get(testworld::address(server_, "/loop"));
        QFAIL("a redirect loop ended in an answer");
    } catch (const RequestFailure& failure) {
        QCOMPARE(failure.kind(), RequestFailure::Kind::Redirects);
    }
}

void RedirectsTest::each_redirect_hop_is_sent_once() {
    server_.script("GET", "/lookup", Reply::redirect(302, "/moved"));
    server_.script("GET", "/moved", Reply::ok(R"({"data":[]})", "application/json"));
    constexpr int kLookups = 10;
    for (int i = 0; i < kLookups; ++i) {
        QCOMPARE(session_->get(testworld::address(server_, "/lookup")).status, 200);
    }
    QTest::qWait(300);
    QCOMPARE(static_cast<int>(server_.requests_to("/lookup")), kLookups);
    QCOMPARE(static_cast<int>(server_.requests_to("/moved")), kLookups);
}

QTEST_MAIN(RedirectsTest)
#include "test_redirects.moc"
