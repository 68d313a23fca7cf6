// What a session makes of an answer's body: JSON read within a depth
// limit, and bodies streamed to the caller in bounded pieces.

#include <QTest>
#include <stdexcept>
#include <string>

#include "app_harness.h"
#include "net/request_failure.h"
#include "net/timeout_session.h"
#include "test_server.h"

using namespace std::chrono_literals;
using namespace zorva;
using testworld::letters;
using testworld::Reply;

class ResponseBodiesTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void json_nesting_is_bounded_data();
    void json_nesting_is_bounded();
    void body_is_streamed_in_bounded_pieces();
    void failing_sink_aborts_and_session_stays_usable();

  private:
    testworld::TestServer server_;
    std::unique_ptr<TimeoutSession> session_;
};

void ResponseBodiesTest::initTestCase() {
    QVERIFY(server_.start());
    session_ = testworld::trusting_session();
}

void ResponseBodiesTest::json_nesting_is_bounded_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("accepted");
    const auto arrays = [](int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); };
    QByteArray objects;
    for (int i = 0; i < kMaxJsonDepth + 1; ++i) {
        objects += "{\"a\":";
    }
    objects += "1" + QByteArray(kMaxJsonDepth + 1, '}');
    QTest::newRow("arrays at the limit") << arrays(kMaxJsonDepth) << true;
    QTest::newRow("arrays one past the limit") << arrays(kMaxJsonDepth + 1) << false;
    QTest::newRow("objects one past the limit") << objects << false;
    QTest::newRow("65000 arrays") << arrays(65000) << false;
    QTest::newRow("65000 arrays, never closed") << QByteArray(65000, '[') << false;
}

void ResponseBodiesTest::json_nesting_is_bounded() {
    QFETCH(QByteArray, body);
    QFETCH(bool, accepted);
    HttpResponse response;
    response.body = body;
    if (accepted) {
        QCOMPARE(response.json().dump(), body.toStdString());
        return;
    }
    try {
        response.json();
        QFAIL("a body nested too deep was accepted");
    } catch (const RequestFailure& failure) {
        QCOMPARE(failure.kind(), RequestFailure::Kind::Json);
        QCOMPARE(
            failure.description(),
            QStringLiteral("nieprawidłowa odpowiedź serwera (zbyt głęboko zagnieżdżony JSON)"));
    }
}

void ResponseBodiesTest::body_is_streamed_in_bounded_pieces() {
    const std::string image = letters(300000);
    server_.script("GET", "/image.png", Reply::ok(image, "image/png"));
    QByteArray received;
    qint64 largest = 0;
    RequestOptions options;
    options.on_body_chunk = [&](const QByteArray& chunk) {
        received += chunk;
        largest = std::max<qint64>(largest, chunk.size());
    };
    const HttpResponse response = session_->get(testworld::address(server_, "/image.png"), options);
    QCOMPARE(response.status, 200);
    QVERIFY(response.body.isEmpty());
    QCOMPARE(received.toStdString(), image);
    QVERIFY(largest <= TimeoutSession::kStreamChunk);

    // A followed redirect's own body, however long, neither stalls the
    // stream nor reaches the sink.
    server_.script("GET", "/moved.png", Reply{302, {{"Location", "/image.png"}}, letters(150000)});
    received.clear();
    QCOMPARE(session_->get(testworld::address(server_, "/moved.png"), options).status, 200);
    QCOMPARE(received.toStdString(), image);

    // An error page never reaches the sink.
    server_.script("GET", "/missing.png", Reply{404, {}, "not here"});
    received.clear();
    QCOMPARE(session_->get(testworld::address(server_, "/missing.png"), options).status, 404);
    QVERIFY(received.isEmpty());
}

void ResponseBodiesTest::failing_sink_aborts_and_session_stays_usable() {
    server_.script("GET", "/big", Reply::ok(letters(400000)).trickle(65536, 20ms));
    RequestOptions options;
    int calls = 0;
    options.on_body_chunk = [&calls](const QByteArray&) {
        ++calls;
        throw std::runtime_error("disk full");
    };
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             session_->get(testworld::address(server_, "/big"), options));
    QCOMPARE(calls, 1);

    server_.script("GET", "/small", Reply::ok("ok"));
    QCOMPARE(session_->get(testworld::address(server_, "/small")).body, QByteArray("ok"));
}

QTEST_MAIN(ResponseBodiesTest)
#include "test_response_bodies.moc"
