#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <string>

#include "net/network_wait.h"
#include "net/request_failure.h"
#include "net/timeout_session.h"
#include "test_server.h"

using namespace std::chrono_literals;
using namespace zorva;
using testworld::Reply;

namespace {

QString url(const testworld::TestServer& server, const std::string& path) {
    return QString::fromStdString(server.url(path));
}

std::string bytes(int size) {
    std::string text(static_cast<size_t>(size), '\0');
    for (int i = 0; i < size; ++i) {
        text[static_cast<size_t>(i)] = static_cast<char>('a' + i % 26);
    }
    return text;
}

RequestFailure::Kind failure_kind(TimeoutSession& session, TimeoutSession::Method method,
                                  const QString& address, const RequestOptions& options,
                                  QString* description = nullptr) {
    try {
        session.request(method, address, options);
    } catch (const RequestFailure& failure) {
        if (description != nullptr) {
            *description = failure.description();
        }
        return failure.kind();
    }
    qFatal("the request was expected to fail: %s", qPrintable(address));
}

}  // namespace

class TimeoutSessionTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();

    void sends_ordinary_headers_and_ordered_query();
    void reuses_one_connection_and_decodes_gzip();
    void time_out_bounds_each_wait_not_the_whole_exchange();
    void error_status_fails_only_when_asked_data();
    void error_status_fails_only_when_asked();
    void redirects_follow_get_but_not_head();
    void broken_exchanges_are_request_failures();
    void untrusted_certificate_is_a_request_failure();
    void body_is_streamed_in_bounded_pieces();
    void failing_sink_aborts_and_session_stays_usable();
    void input_made_during_a_wait_is_discarded();
    void exchanges_of_one_session_run_side_by_side();

  private:
    testworld::TestServer server_;
    std::unique_ptr<TimeoutSession> session_;
};

void TimeoutSessionTest::initTestCase() {
    QVERIFY(server_.start());
}

void TimeoutSessionTest::init() {
    server_.clear_script();
    server_.clear_requests();
    session_ = std::make_unique<TimeoutSession>();
    QVERIFY(session_->trust_ca_file(
                QString::fromStdString(testworld::shared_test_certificate().ca_path)) > 0);
}

void TimeoutSessionTest::sends_ordinary_headers_and_ordered_query() {
    server_.script("GET", "/point/daily", Reply::ok("{}", "application/json"));
    session_->set_default_headers({{"X-First", "1"}, {"X-Second", "2"}});
    RequestOptions options;
    options.params = {{"lat", "52.8"}, {"lon", "21.0"}, {"start", "2021-03-05"}, {"units", "m"}};
    session_->get(url(server_, "/point/daily"), options);

    const auto request = server_.requests().at(0);
    QCOMPARE(request.query, std::string("lat=52.8&lon=21.0&start=2021-03-05&units=m"));
    QCOMPARE(request.header("User-Agent"), std::string("ZORVA/2.4"));
    QCOMPARE(request.header("Accept"), std::string("*/*"));
    QVERIFY(request.header("Accept-Encoding").find("gzip") != std::string::npos);
    QCOMPARE(request.header("X-First"), std::string("1"));

    // The server's header map is sorted, so order is checked on the request as built.
    const QList<QByteArray> names =
        session_->build_request(TimeoutSession::Method::Get, url(server_, "/"), options)
            .rawHeaderList();
    QVERIFY(names.indexOf("X-First") < names.indexOf("X-Second"));
    QCOMPARE(session_->default_timeout(), 20.0);
}

void TimeoutSessionTest::reuses_one_connection_and_decodes_gzip() {
    const std::string body = "{\"data\": [{\"tavg\": 1.5}]}" + std::string(4000, ' ');
    server_.script("GET", "/zipped", Reply::ok(body, "application/json").gzip());
    server_.script("HEAD", "/probe", Reply::with_status(200));

    for (int i = 0; i < 3; ++i) {
        const HttpResponse response = session_->get(url(server_, "/zipped"));
        QCOMPARE(response.status, 200);
        QCOMPARE(response.body.toStdString(), body);
    }
    QCOMPARE(session_->head(url(server_, "/probe")).status, 200);
    QCOMPARE(server_.request_count(), size_t(4));
    QCOMPARE(server_.connection_count(), size_t(1));
}

void TimeoutSessionTest::time_out_bounds_each_wait_not_the_whole_exchange() {
    // Ten pauses of 150 ms under a 1 s time-out: longer in all, never idle too long.
    const std::string body = bytes(1000);
    server_.script("GET", "/trickle", Reply::ok(body).trickle(100, 150ms));
    RequestOptions options;
    options.timeout = 1;
    QCOMPARE(session_->get(url(server_, "/trickle"), options).body.toStdString(), body);

    server_.script("GET", "/silent", Reply::silence());
    options.timeout = 0.5;
    QString description;
    QCOMPARE(failure_kind(*session_, TimeoutSession::Method::Get, url(server_, "/silent"), options,
                          &description),
             RequestFailure::Kind::Timeout);
    QVERIFY2(description.contains(QStringLiteral("0.5 s")), qPrintable(description));
    QVERIFY2(description.contains(QStringLiteral("czasu")), qPrintable(description));

    // The session goes on working after the time-out.
    server_.script("GET", "/after", Reply::ok("fine"));
    QCOMPARE(session_->get(url(server_, "/after")).body, QByteArray("fine"));
}

void TimeoutSessionTest::error_status_fails_only_when_asked_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("expected");
    QTest::newRow("404") << 404 << QStringLiteral("404 Błąd klienta: Not Found dla adresu: ");
    // Qt files 407 among proxy errors; it is still an answer like any other.
    QTest::newRow("407") << 407
                         << QStringLiteral(
                                "407 Błąd klienta: Proxy Authentication Required dla "
                                "adresu: ");
    QTest::newRow("429") << 429
                         << QStringLiteral("429 Błąd klienta: Too Many Requests dla adresu: ");
    QTest::newRow("500") << 500
                         << QStringLiteral("500 Błąd serwera: Internal Server Error dla adresu: ");
    QTest::newRow("503") << 503
                         << QStringLiteral("503 Błąd serwera: Service Unavailable dla adresu: ");
}

void TimeoutSessionTest::error_status_fails_only_when_asked() {
    QFETCH(int, status);
    QFETCH(QString, expected);
    server_.script("GET", "/status", Reply::with_status(status));
    const QString address = url(server_, "/status") + QStringLiteral("?a=1");

    QCOMPARE(session_->get(address).status, status);

    RequestOptions strict;
    strict.raise_for_status = true;
    QString description;
    QCOMPARE(failure_kind(*session_, TimeoutSession::Method::Get, address, strict, &description),
             RequestFailure::Kind::Status);
    QCOMPARE(description, expected + address);
}

void TimeoutSessionTest::redirects_follow_get_but_not_head() {
    server_.script("GET", "/old", Reply::redirect(301, "/new"));
    server_.script("HEAD", "/old", Reply::redirect(301, "/new"));
    server_.script("GET", "/new", Reply::ok("moved here"));
    server_.script("HEAD", "/new", Reply::with_status(200));

    const HttpResponse followed = session_->get(url(server_, "/old"));
    QCOMPARE(followed.status, 200);
    QCOMPARE(followed.body, QByteArray("moved here"));
    QCOMPARE(followed.url.path(), QStringLiteral("/new"));

    QCOMPARE(session_->head(url(server_, "/old")).status, 301);
    RequestOptions follow;
    follow.follow_redirects = true;
    QCOMPARE(session_->head(url(server_, "/old"), follow).status, 200);
    RequestOptions stay;
    stay.follow_redirects = false;
    QCOMPARE(session_->get(url(server_, "/old"), stay).status, 301);

    server_.script("GET", "/loop", Reply::redirect(302, "/loop"));
    QCOMPARE(failure_kind(*session_, TimeoutSession::Method::Get, url(server_, "/loop"), {}),
             RequestFailure::Kind::Redirects);
}

void TimeoutSessionTest::broken_exchanges_are_request_failures() {
    server_.script("GET", "/cut", Reply::ok(bytes(200000)).cut(70000));
    QCOMPARE(failure_kind(*session_, TimeoutSession::Method::Get, url(server_, "/cut"), {}),
             RequestFailure::Kind::Connection);

    RequestOptions streamed;
    streamed.on_body_chunk = [](const QByteArray&) {};
    QCOMPARE(failure_kind(*session_, TimeoutSession::Method::Get, url(server_, "/cut"), streamed),
             RequestFailure::Kind::Connection);

    // A 200 whose body cannot be decompressed is no answer.
    server_.script("GET", "/bad-gzip",
                   Reply{200, {{"Content-Encoding", "gzip"}}, "this is not gzip data at all"});
    QCOMPARE(failure_kind(*session_, TimeoutSession::Method::Get, url(server_, "/bad-gzip"), {}),
             RequestFailure::Kind::Connection);
    QCOMPARE(
        failure_kind(*session_, TimeoutSession::Method::Get, url(server_, "/bad-gzip"), streamed),
        RequestFailure::Kind::Connection);

    testworld::TestServer stopped;
    QVERIFY(stopped.start());
    const QString gone = QString::fromStdString(stopped.url("/"));
    stopped.stop();
    QString description;
    QCOMPARE(failure_kind(*session_, TimeoutSession::Method::Get, gone, {}, &description),
             RequestFailure::Kind::Connection);
    QVERIFY2(description.contains(gone), qPrintable(description));

    QCOMPARE(failure_kind(*session_, TimeoutSession::Method::Get, QStringLiteral("https://"), {}),
             RequestFailure::Kind::InvalidUrl);
}

void TimeoutSessionTest::untrusted_certificate_is_a_request_failure() {
    server_.script("GET", "/", Reply::ok("hello"));
    TimeoutSession stranger;
    QCOMPARE(failure_kind(stranger, TimeoutSession::Method::Get, url(server_, "/"), {}),
             RequestFailure::Kind::Tls);

    TimeoutSession wrong_ca;
    wrong_ca.trust_ca_file(QString::fromStdString(testworld::untrusted_test_certificate().ca_path));
    QCOMPARE(failure_kind(wrong_ca, TimeoutSession::Method::Get, url(server_, "/"), {}),
             RequestFailure::Kind::Tls);
}

void TimeoutSessionTest::body_is_streamed_in_bounded_pieces() {
    const std::string image = bytes(300000);
    server_.script("GET", "/image.png", Reply::ok(image, "image/png"));
    QByteArray received;
    qint64 largest = 0;
    RequestOptions options;
    options.on_body_chunk = [&](const QByteArray& chunk) {
        received += chunk;
        largest = std::max<qint64>(largest, chunk.size());
    };
    const HttpResponse response = session_->get(url(server_, "/image.png"), options);
    QCOMPARE(response.status, 200);
    QVERIFY(response.body.isEmpty());
    QCOMPARE(received.toStdString(), image);
    QVERIFY(largest <= TimeoutSession::kStreamChunk);

    // A followed redirect's own body, however long, neither stalls the
    // stream nor reaches the sink.
    server_.script("GET", "/moved.png", Reply{302, {{"Location", "/image.png"}}, bytes(150000)});
    received.clear();
    QCOMPARE(session_->get(url(server_, "/moved.png"), options).status, 200);
    QCOMPARE(received.toStdString(), image);

    // An error page never reaches the sink.
    server_.script("GET", "/missing.png", Reply{404, {}, "not here"});
    received.clear();
    QCOMPARE(session_->get(url(server_, "/missing.png"), options).status, 404);
    QVERIFY(received.isEmpty());
}

void TimeoutSessionTest::failing_sink_aborts_and_session_stays_usable() {
    server_.script("GET", "/big", Reply::ok(bytes(400000)).trickle(65536, 20ms));
    RequestOptions options;
    int calls = 0;
    options.on_body_chunk = [&calls](const QByteArray&) {
        ++calls;
        throw std::runtime_error("disk full");
    };
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, session_->get(url(server_, "/big"), options));
    QCOMPARE(calls, 1);

    server_.script("GET", "/small", Reply::ok("ok"));
    QCOMPARE(session_->get(url(server_, "/small")).body, QByteArray("ok"));
}

void TimeoutSessionTest::input_made_during_a_wait_is_discarded() {
    QPushButton button(QStringLiteral("kliknij"));
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    int clicks = 0;
    connect(&button, &QPushButton::clicked, [&clicks] { ++clicks; });
    const auto click = [&button] {
        const QPointF centre = QRectF(button.rect()).center();
        const QPointF global = button.mapToGlobal(centre);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QCoreApplication::postEvent(
                &button,
                new QMouseEvent(type, centre, global, Qt::LeftButton,
                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                Qt::NoModifier));
        }
    };

    // A click posted outside a wait acts: the way of clicking works.
    click();
    QTRY_COMPARE(clicks, 1);

    server_.script("GET", "/slow", Reply::ok("late").delayed(600ms));
    QTimer::singleShot(100, &button, click);
    QCOMPARE(session_->get(url(server_, "/slow")).body, QByteArray("late"));
    QTest::qWait(200);
    QCOMPARE(clicks, 1);
}

void TimeoutSessionTest::exchanges_of_one_session_run_side_by_side() {
    server_.script("HEAD", "/a", Reply::with_status(200).delayed(300ms));
    server_.script("HEAD", "/b", Reply::with_status(404).delayed(100ms));
    server_.script("HEAD", "/c", Reply::silence());
    auto a = session_->start(TimeoutSession::Method::Head, url(server_, "/a"));
    auto b = session_->start(TimeoutSession::Method::Head, url(server_, "/b"));
    auto c = session_->start(TimeoutSession::Method::Head, url(server_, "/c"));
    // All three are on the wire before any has been waited for.
    QTRY_COMPARE(server_.request_count(), size_t(3));

    QCOMPARE(wait_for_any({a.get(), b.get()}), WaitEnd::Finished);
    QVERIFY(b->is_finished());
    QCOMPARE(b->result().status, 404);
    QCOMPARE(a->result().status, 200);

    QVERIFY(!c->is_finished());
    QCOMPARE(wait_for_any({c.get()}, QDeadlineTimer(100)), WaitEnd::Deadline);
    c->abort();
    QVERIFY(c->is_finished());
    QVERIFY_THROWS_EXCEPTION(RequestFailure, c->result());

    auto invalid = session_->start(TimeoutSession::Method::Get, QStringLiteral("ftp://x/"));
    QVERIFY(invalid->is_finished());
    QVERIFY_THROWS_EXCEPTION(RequestFailure, invalid->result());
}

QTEST_MAIN(TimeoutSessionTest)
#include "test_timeout_session.moc"
