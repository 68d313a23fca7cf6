#include <QTest>
#include <stdexcept>

#include "app/zorva_app.h"
#include "app_harness.h"
#include "net/normals_answer.h"
#include "net/request_failure.h"
#include "net/weather_api.h"
#include "normals_fixtures.h"
#include "test_server.h"

using namespace zorva;
using testworld::Reply;

Q_DECLARE_METATYPE(RequestFailure::Kind)

class NormalsQueryTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void the_answer_is_read_month_by_month();
    void odd_answers_data();
    void odd_answers();
    void failures_are_request_failures_data();
    void failures_are_request_failures();

  private:
    ClimateNormals ask(QByteArray* body = nullptr) {
        return normals_query(*program_.app->http_meteostat, program_.app->settings.api_host,
                             52.8661, 21.0998, body);
    }

    testworld::TestServer server_;
    testworld::RunningProgram program_;
};

void NormalsQueryTest::initTestCase() {
    QVERIFY(server_.start());
}

void NormalsQueryTest::init() {
    server_.clear_script();
    QVERIFY(program_.start(server_));
    server_.clear_requests();
}

void NormalsQueryTest::cleanup() {
    program_.stop();
}

void NormalsQueryTest::the_answer_is_read_month_by_month() {
    server_.script("GET", "/point/normals", Reply::ok(testworld::kNormals, "application/json"));
    QByteArray body;
    const ClimateNormals normals = ask(&body);

    const auto request = server_.requests().at(0);
    QCOMPARE(request.method, std::string("GET"));
    QCOMPARE(request.query, std::string("lat=52.8661&lon=21.0998&start=1991&end=2020"));
    QCOMPARE(request.header("X-RapidAPI-Key"), testworld::test_api_key().toStdString());
    QCOMPARE(body.toStdString(), testworld::kNormals);

    QVERIFY(normals.month(1).has_value());
    const MonthNormal& january = *normals.month(1);
    QCOMPARE(*january.tavg, -1.9);
    QCOMPARE(*january.tmin, -4.6);
    QCOMPARE(*january.tmax, 1.0);
    QCOMPARE(*january.prcp, 31.0);
    QCOMPARE(*january.wspd, 13.0);
    QCOMPARE(*january.pres, 1016.9);
    QVERIFY(!january.tsun);
    // A whole number is a number like any other.
    QCOMPARE(*normals.month(3)->prcp, 31.0);
    // A month of nulls is there, with nothing in it.
    QVERIFY(normals.month(4).has_value());
    QCOMPARE(*normals.month(4), MonthNormal{});
    // A member left out is missing; the others stay.
    QVERIFY(!normals.month(5)->prcp);
    QCOMPARE(*normals.month(5)->tavg, 13.4);
    QCOMPARE(*normals.month(12)->tavg, -0.2);
}

void NormalsQueryTest::odd_answers_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("months");  // the months held, "1,3"; "failure": another failure
    QTest::newRow("two months") << QByteArray(R"({"data":[{"month":3,"tavg":1},{"month":1}]})")
                                << "1,3";
    QTest::newRow("no data member") << QByteArray(R"({"meta":{}})") << "";
    QTest::newRow("data null") << QByteArray(R"({"data":null})") << "";
    QTest::newRow("json array") << QByteArray("[1,2]") << "failure";
    QTest::newRow("data not a list") << QByteArray(R"({"data":{"month":1}})") << "failure";
    QTest::newRow("null month in the list") << QByteArray(R"({"data":[null]})") << "failure";
    QTest::newRow("month thirteen") << QByteArray(R"({"data":[{"month":13}]})") << "failure";
    QTest::newRow("month zero") << QByteArray(R"({"data":[{"month":0}]})") << "failure";
    QTest::newRow("month as text") << QByteArray(R"({"data":[{"month":"1"}]})") << "failure";
    QTest::newRow("month with a fraction")
        << QByteArray(R"({"data":[{"month":1.0}]})") << "failure";
    QTest::newRow("month twice") << QByteArray(R"({"data":[{"month":2},{"month":2}]})")
                                 << "failure";
    QTest::newRow("value as text")
        << QByteArray(R"({"data":[{"month":2,"tavg":"1.5"}]})") << "failure";
}

void NormalsQueryTest::odd_answers() {
    QFETCH(QByteArray, body);
    QFETCH(QString, months);
    server_.script("GET", "/point/normals", Reply::ok(body.toStdString(), "application/json"));
    if (months == QLatin1String("failure")) {
        try {
            ask();
            QFAIL("expected a failure");
        } catch (const RequestFailure&) {
            QFAIL("a body of the wrong shape is not a request failure");
        } catch (const std::runtime_error&) {
        }
        return;
    }
    const ClimateNormals normals = ask();
    QStringList held;
    for (int month = 1; month <= 12; ++month) {
        if (normals.month(month)) {
            held << QString::number(month);
        }
    }
    QCOMPARE(held.join(QLatin1Char(',')), months);
}

void NormalsQueryTest::failures_are_request_failures_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("cut");  // bytes of the body sent before the connection drops; -1: all
    QTest::addColumn<RequestFailure::Kind>("kind");
    QTest::newRow("429") << 429 << -1 << RequestFailure::Kind::Status;
    QTest::newRow("500") << 500 << -1 << RequestFailure::Kind::Status;
    QTest::newRow("cut-off body") << 200 << 100 << RequestFailure::Kind::Connection;
}

void NormalsQueryTest::failures_are_request_failures() {
    QFETCH(int, status);
    QFETCH(int, cut);
    QFETCH(RequestFailure::Kind, kind);
    Reply reply = Reply::ok(testworld::kNormals, "application/json");
    reply.status = status;
    if (cut >= 0) {
        reply.cut(static_cast<std::size_t>(cut));
    }
    server_.script("GET", "/point/normals", reply);
    try {
        ask();
        QFAIL("expected a request failure");
    } catch (const RequestFailure& failure) {
        QCOMPARE(failure.kind(), kind);
        if (kind == RequestFailure::Kind::Status) {
            QCOMPARE(failure.status(), status);
        }
    }
}

QTEST_MAIN(NormalsQueryTest)
#include "test_normals_query.moc"
