/*
 * Drives a TimeoutSession against a scripted TestServer and checks what comes back: responses,
 * failure kinds and texts, and how many requests reached the server. A test scripts a reply for a
 * method and path, sends the request, then compares the outcome with what the server logged. The
 * server is started once and shared, while QTest runs init before each test function and each data
 * row, so a row begins with a cleared script and log and a new session.
 */
#include <QTest>
#include <QTimer>
#include <string>

#include "app_harness.h"
#include "net/failure_text.h"
#include "net/request_failure.h"
#include "net/timeout_session.h"
#include "test_server.h"

using namespace std::chrono_literals;
using namespace zorva;
using testworld::letters;
using testworld::Reply;

namespace {

// Turns an expected throw into a value that QCOMPARE can check. A RequestFailure gives its kind
// and, when the caller passed a pointer, its text; an exception of another type passes through to
// QTest.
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
    // qFatal does not return, so this path needs no value. A request that succeeds ends the whole
    // test program, not just the row.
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
    void slow_but_steady_exchanges_succeed_data();
    void slow_but_steady_exchanges_succeed();
    void faults_are_request_failures_data();
    void faults_are_request_failures();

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
    // A plain TimeoutSession would not do here: the "no ca" row shows that it ends in a Tls
    // failure against this same server.
    session_ = testworld::trusting_session();
}

void TimeoutSessionTest::sends_ordinary_headers_and_ordered_query() {
    server_.script("GET", "/point/daily", Reply::ok("{}", "application/json"));
    session_->set_default_headers({{"X-First", "1"}, {"X-Second", "2"}});
    RequestOptions options;
    options.params = {{"lat", "52.8"}, {"lon", "21.0"}, {"start", "2021-03-05"}, {"units", "m"}};
    session_->get(testworld::address(server_, "/point/daily"), options);

    const auto request = server_.requests().at(0);
    QCOMPARE(request.query, std::string("lat=52.8&lon=21.0&start=2021-03-05&units=m"));
    QCOMPARE(request.header("User-Agent"), std::string("ZORVA/2.4"));
    QCOMPARE(request.header("Accept"), std::string("*/*"));
    QVERIFY(request.header("Accept-Encoding").find("gzip") != std::string::npos);
    QCOMPARE(request.header("X-First"), std::string("1"));

    // The server's header map is sorted, so order is checked on the request as built.
    const QList<QByteArray> names =
        session_->build_request(testworld::address(server_, "/"), options).rawHeaderList();
    QVERIFY(names.indexOf("X-First") < names.indexOf("X-Second"));
    QCOMPARE(session_->default_timeout(), 20.0);
}

// The requests run one after another, since get returns the finished response, so a second
// connection would mean that the first was not kept.
void TimeoutSessionTest::reuses_one_connection_and_decodes_gzip() {
    // 25 characters of JSON and 4000 spaces, which gzip shrinks greatly. The comparison below
    // holds only if the session unpacked all 4025 before returning them.
    const std::string body = "{\"data\": [{\"tavg\": 1.5}]}" + std::string(4000, ' ');
    server_.script("GET", "/zipped", Reply::ok(body, "application/json").gzip());
    server_.script("HEAD", "/probe", Reply::with_status(200));

    for (int i = 0; i < 3; ++i) {
        const HttpResponse response = session_->get(testworld::address(server_, "/zipped"));
        QCOMPARE(response.status, 200);
        QCOMPARE(response.body.toStdString(), body);
    }
    QCOMPARE(session_->head(testworld::address(server_, "/probe")).status, 200);
    QCOMPARE(server_.request_count(), size_t(4));
    QCOMPARE(server_.connection_count(), size_t(1));
}

// The pauses add up to about 1.5 s, so a limit of 1 s on the whole exchange would fail the first
// request. An overall deadline exists as well, met by the trickle rows further down; for a 1 s
// time-out it has to lie above those 1.5 s. The second half shows the other side: a wait without
// any bytes ends as Timeout.
void TimeoutSessionTest::time_out_bounds_each_wait_not_the_whole_exchange() {
    // Ten pauses of 150 ms under a 1 s time-out: longer in all, never idle too long.
    const std::string body = letters(1000);
    server_.script("GET", "/trickle", Reply::ok(body).trickle(100, 150ms));
    RequestOptions options;
    options.timeout = 1;
    QCOMPARE(session_->get(testworld::address(server_, "/trickle"), options).body.toStdString(),
             body);

    server_.script("GET", "/silent", Reply::silence());
    options.timeout = 0.5;
    QCOMPARE(failure_kind(*session_, TimeoutSession::Method::Get,
                          testworld::address(server_, "/silent"), options),
             RequestFailure::Kind::Timeout);

    // The session goes on working after the time-out.
    server_.script("GET", "/after", Reply::ok("fine"));
    QCOMPARE(session_->get(testworld::address(server_, "/after")).body, QByteArray("fine"));
}

// The texts stop where the address begins; the test adds it, as it comes from the running server.
// The 4xx rows read "Błąd klienta", the 5xx rows "Błąd serwera".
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
    // The script is keyed by path alone: the reply for /status also answers /status?a=1.
    server_.script("GET", "/status", Reply::with_status(status));
    const QString address = testworld::address(server_, "/status") + QStringLiteral("?a=1");

    QCOMPARE(session_->get(address).status, status);

    RequestOptions strict;
    strict.raise_for_status = true;
    QString description;
    QCOMPARE(failure_kind(*session_, TimeoutSession::Method::Get, address, strict, &description),
             RequestFailure::Kind::Status);
    // The query never shows: it may carry a secret.
    QCOMPARE(description, expected + testworld::address(server_, "/status"));
}

// In both rows the exchange outlasts the time-out while its parts do not: 1.2 s of handshake and
// 1.2 s of waiting make 2.4 s under 2.0, and three hops of 0.6 s make 1.8 s under 1.0. A timer not
// restarted between the parts would fail them.
void TimeoutSessionTest::slow_but_steady_exchanges_succeed_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<double>("timeout");
    // The connection (with its TLS handshake) and the wait for the answer
    // each get the whole time-out.
    QTest::newRow("slow handshake, then a slow answer") << "slow handshake" << 2.0;
    QTest::newRow("redirect hops each within the time-out") << "slow hops" << 1.0;
}

void TimeoutSessionTest::slow_but_steady_exchanges_succeed() {
    QFETCH(QString, fault);
    QFETCH(double, timeout);
    RequestOptions options;
    options.timeout = timeout;
    QString path = QStringLiteral("/slow");
    if (fault == QLatin1String("slow handshake")) {
        // The delay is met because init made a new session, which has to open its connection
        // first; on a kept connection there would be no handshake.
        server_.set_handshake_delay(1200ms);
        server_.script("GET", "/slow", Reply::ok("done").delayed(1200ms));
    } else {
        server_.script("GET", "/hop1", Reply::redirect(302, "/hop2").delayed(600ms));
        server_.script("GET", "/hop2", Reply::redirect(302, "/slow").delayed(600ms));
        server_.script("GET", "/slow", Reply::ok("done").delayed(600ms));
        path = QStringLiteral("/hop1");
    }
    QCOMPARE(session_->get(testworld::address(server_, path.toStdString()), options).body,
             QByteArray("done"));
}

// Each row names a fault, which the test function matches by its exact text to prepare the
// exchange. Streamed rows expect the same kind, text and request limit as their plain twins.
void TimeoutSessionTest::faults_are_request_failures_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("streamed");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("requests");  // the most that may reach the faulty path; -1: any

    const auto row = [](const char* name, const char* fault, bool streamed,
                        RequestFailure::Kind kind, const QString& description, int requests) {
        QTest::newRow(name) << QString::fromLatin1(fault) << streamed << static_cast<int>(kind)
                            << description << requests;
    };
    using Kind = RequestFailure::Kind;
    const QString cut = QStringLiteral("serwer przerwał połączenie w trakcie odpowiedzi");
    const QString bad_body = QStringLiteral("nieprawidłowa odpowiedź serwera");
    const QString untrusted = QStringLiteral("błąd certyfikatu TLS: certyfikat niezaufany");
    const QString no_answer = QStringLiteral("serwer zamknął połączenie bez odpowiedzi");
    row("body cut off", "cut", false, Kind::Connection, cut, 1);
    row("body cut off, streamed", "cut", true, Kind::Connection, cut, 1);
    row("body not gzip", "bad gzip", false, Kind::Connection, bad_body, 1);
    row("body not gzip, streamed", "bad gzip", true, Kind::Connection, bad_body, 1);
    // No limit, since the request goes to the stopped server and the log of server_ has nothing to
    // say about it.
    row("connection refused", "refused", false, Kind::Connection,
        QStringLiteral("serwer odrzucił połączenie"), -1);
    row("invalid address", "invalid", false, Kind::InvalidUrl,
        QStringLiteral("nieprawidłowy adres"), 0);
    // The certificate is checked during the handshake, before a request is sent, hence 0.
    row("no trusted authority", "no ca", false, Kind::Tls, untrusted, 0);
    row("another authority", "other ca", false, Kind::Tls, untrusted, 0);
    // Two limits with two texts: a silent server trips the 0.5 s wait, while a trickle that never
    // pauses that long runs into the overall deadline, 1.5 s for this time-out.
    row("silent server", "silent", false, Kind::Timeout, timeout_text(0.5), 1);
    row("trickle past the deadline", "trickle", false, Kind::Timeout, deadline_text(1.5), 1);
    row("trickle past the deadline, streamed", "trickle", true, Kind::Timeout, deadline_text(1.5),
        1);
    // Hops of 0.3 s stay under the 0.5 s wait, and about five fit into 1.5 s, so the deadline
    // comes long before the redirect limit. The number of hops depends on timing and is not
    // checked.
    row("slow redirect chain past the deadline", "slow chain", false, Kind::Timeout,
        deadline_text(1.5), -1);
    // 21 allows the first request and twenty redirects.
    row("redirect loop", "loop", false, Kind::Redirects, QStringLiteral("zbyt wiele przekierowań"),
        21);
    row("body over the cap", "huge", false, Kind::TooLarge,
        QStringLiteral("odpowiedź serwera jest zbyt duża"), 1);
    row("closed without an answer", "dropped", false, Kind::Connection, no_answer, 2);
    row("closed without an answer, streamed", "dropped", true, Kind::Connection, no_answer, 2);
    // The HTTP client sends a request again on its own when the connection
    // closes without an answer, before the program can stop it; the first
    // such resend ends the exchange.
    row("closed without an answer on a kept connection", "dropped after one", false,
        Kind::Connection, no_answer, 2);
}

// The branches prepare the server, address, options or session; the request and the checks after
// them are shared, and a last plain request shows that the fixture's session still works.
void TimeoutSessionTest::faults_are_request_failures() {
    QFETCH(QString, fault);
    QFETCH(bool, streamed);
    QFETCH(int, kind);
    QFETCH(QString, description);
    QFETCH(int, requests);

    const std::string path = "/fault";
    QString address = testworld::address(server_, path);
    RequestOptions options;
    options.timeout = 5;
    TimeoutSession* session = session_.get();
    TimeoutSession stranger;
    testworld::TestServer stopped;
    if (fault == QLatin1String("cut")) {
        server_.script("GET", path, Reply::ok(letters(200000)).cut(70000));
    } else if (fault == QLatin1String("bad gzip")) {
        server_.script("GET", path,
                       Reply{200, {{"Content-Encoding", "gzip"}}, "this is not gzip data at all"});
    } else if (fault == QLatin1String("refused")) {
        // Starting and stopping a second server yields an address where nobody listens any more;
        // the url is read while it still runs.
        QVERIFY(stopped.start());
        address = QString::fromStdString(stopped.url(path));
        stopped.stop();
    } else if (fault == QLatin1String("invalid")) {
        address = QStringLiteral("https://");
    } else if (fault == QLatin1String("no ca")) {
        session = &stranger;
    } else if (fault == QLatin1String("other ca")) {
        stranger.trust_ca_file(
            QString::fromStdString(testworld::untrusted_test_certificate().ca_path));
        session = &stranger;
    } else if (fault == QLatin1String("silent")) {
        server_.script("GET", path, Reply::silence());
        options.timeout = 0.5;
    } else if (fault == QLatin1String("trickle")) {
        // Never idle for long, but never done: one byte every 200 ms.
        server_.script("GET", path, Reply::ok(letters(60)).trickle(1, 200ms));
        // 60 letters at 200 ms each would take about 12 s, far past the 1.5 s deadline, with waits
        // below 0.5 s.
        options.timeout = 0.5;
    } else if (fault == QLatin1String("slow chain")) {
        server_.script("GET", path, Reply::redirect(302, path).delayed(300ms));
        options.timeout = 0.5;
    } else if (fault == QLatin1String("loop")) {
        server_.script("GET", path, Reply::redirect(302, path));
    } else if (fault == QLatin1String("huge")) {
        server_.script("GET", path, Reply::generated(64 * 1024 * 1024, "application/json"));
    } else if (fault == QLatin1String("dropped")) {
        server_.script("GET", path, Reply::dropped());
    } else if (fault == QLatin1String("dropped after one")) {
        // This answered request leaves an open connection behind, so the dropped one travels on a
        // kept connection instead of a new one.
        server_.script("GET", "/first", Reply::ok("kept"));
        QCOMPARE(session_->get(testworld::address(server_, "/first")).body, QByteArray("kept"));
        server_.script("GET", path, Reply::dropped());
    }
    if (streamed) {
        // Setting a callback is what selects streaming; the chunks are thrown away, because the
        // row is about how the exchange ends.
        options.on_body_chunk = [](const QByteArray&) {};
    }

    QString shown;
    QCOMPARE(static_cast<int>(
                 failure_kind(*session, TimeoutSession::Method::Get, address, options, &shown)),
             kind);
    QCOMPARE(shown, description);
    // Counts requests to the faulty path alone, so the earlier /first is left out. The table gives
    // an upper bound, not an exact number.
    if (requests >= 0) {
        QTest::qWait(300);  // a silent resend would have arrived by now
        const int sent = static_cast<int>(server_.requests_to(path));
        QVERIFY2(sent <= requests, qPrintable(QString::number(sent)));
    }
    // Twice the cap leaves room for bytes the server had already handed over when the client
    // stopped.
    if (fault == QLatin1String("huge")) {
        // Stopped soon after the cap, not after the whole body.
        QVERIFY(server_.body_bytes_sent() < 2 * TimeoutSession::kMaxBodyBytes);
    }

    // No fault leaves the session unusable.
    server_.script("GET", "/after", Reply::ok("fine"));
    QCOMPARE(session_->get(testworld::address(server_, "/after")).body, QByteArray("fine"));
}

QTEST_MAIN(TimeoutSessionTest)
#include "test_timeout_session.moc"
