/*
 * Checks the text made from coordinates, the headers that the program's two HTTP sessions send,
 * and how day_query and range_query build a request and treat the answer. One server serves all
 * rows, while init starts the program against it before each row and cleanup stops it afterwards.
 * The query tests script a reply, call the function, then read the request back from the server's
 * log.
 */
#include <QTest>
#include <limits>
#include <stdexcept>

#include "app/zorva_app.h"
#include "app_harness.h"
#include "net/request_failure.h"
#include "net/weather_api.h"
#include "rules/coordinate_text.h"
#include "scripted_dialogs.h"
#include "test_server.h"

using namespace zorva;
using testworld::Reply;

class WeatherApiTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void coordinates_are_shortest_text_with_a_fraction_data();
    void coordinates_are_shortest_text_with_a_fraction();
    void coordinates_of_any_size_read_back();
    void coordinates_that_are_no_number_are_refused();
    void only_the_weather_session_sends_api_headers();
    void day_query_sends_one_day_and_reports_any_status();
    void range_query_results_data();
    void range_query_results();

  private:
    testworld::TestServer server_;
    testworld::RunningProgram program_;
};

void WeatherApiTest::initTestCase() {
    QVERIFY(server_.start());
}

// The log is cleared after the program has started, so that a request made during start-up cannot
// shift the positions and counts the tests rely on.
void WeatherApiTest::init() {
    server_.clear_script();
    QVERIFY(program_.start(server_));
    server_.clear_requests();
}

void WeatherApiTest::cleanup() {
    program_.stop();
}

// The shortest digits that stand for the number, in plain notation: 52.8 and not
// 52.799999999999997, 0.0001 and not 1e-04, with .0 added to a whole number.
void WeatherApiTest::coordinates_are_shortest_text_with_a_fraction_data() {
    QTest::addColumn<double>("degrees");
    QTest::addColumn<QString>("text");
    QTest::newRow("four decimals") << 21.0998 << "21.0998";
    QTest::newRow("whole number") << 21.0 << "21.0";
    QTest::newRow("one decimal") << 52.8 << "52.8";
    QTest::newRow("three decimals") << 53.033 << "53.033";
    QTest::newRow("two decimals") << 21.05 << "21.05";
    QTest::newRow("negative") << -0.5 << "-0.5";
    QTest::newRow("tiny") << 0.0001 << "0.0001";
}

void WeatherApiTest::coordinates_are_shortest_text_with_a_fraction() {
    QFETCH(double, degrees);
    QFETCH(QString, text);
    QCOMPARE(coordinate_text(degrees), text);
}

void WeatherApiTest::coordinates_of_any_size_read_back() {
    // The largest and lowest doubles are the edge: digits rounded outwards would overflow when
    // read and leave ok false.
    for (const double degrees : {1e64, -1e64, 1e300, std::numeric_limits<double>::max(),
                                 std::numeric_limits<double>::lowest()}) {
        const QString text = coordinate_text(degrees);
        // The ending rules out an exponent: 1e+64 lacks it, and 1e+64.0 would not read back below.
        QVERIFY2(text.endsWith(QLatin1String(".0")), qPrintable(text));
        bool ok = false;
        QCOMPARE(text.toDouble(&ok), degrees);
        QVERIFY(ok);
    }
}

void WeatherApiTest::coordinates_that_are_no_number_are_refused() {
    for (const double degrees :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, coordinate_text(degrees));
    }
}

void WeatherApiTest::only_the_weather_session_sends_api_headers() {
    server_.script("GET", "/app/version.json", Reply::ok("{}"));
    // Both sessions ask for the same path, so a difference in headers comes from the session. get
    // returns after the answer, which fixes the log order: 0 is http, 1 is http_meteostat.
    program_.app->http->get(QString::fromStdString(server_.url("/app/version.json")));
    program_.app->http_meteostat->get(QString::fromStdString(server_.url("/app/version.json")));

    const auto requests = server_.requests();
    QCOMPARE(requests.size(), size_t(2));
    QVERIFY(!requests[0].has_header("X-RapidAPI-Key"));
    QVERIFY(!requests[0].has_header("X-RapidAPI-Host"));
    QCOMPARE(requests[1].header("X-RapidAPI-Key"), testworld::test_api_key().toStdString());
    QCOMPARE(requests[1].header("X-RapidAPI-Host"), server_.host());

    const HeaderList& headers = program_.app->http_meteostat->default_headers();
    QCOMPARE(headers.size(), 2);
    QCOMPARE(headers[0].first, QByteArray("X-RapidAPI-Key"));
    QCOMPARE(headers[1].first, QByteArray("X-RapidAPI-Host"));
    QVERIFY(program_.app->http->default_headers().isEmpty());
}

// One day means the same date as start and end. day_query hands a 429 back as a status, whereas
// range_query throws on an error status, so callers of day_query must check the status themselves.
void WeatherApiTest::day_query_sends_one_day_and_reports_any_status() {
    server_.script("GET", "/point/daily", Reply::with_status(429));
    const HttpResponse answer =
        day_query(*program_.app->http_meteostat, program_.app->settings.api_host, 52.8, 21.0,
                  QDate(2021, 3, 5));
    QCOMPARE(answer.status, 429);

    const auto request = server_.requests().at(0);
    QCOMPARE(request.method, std::string("GET"));
    QCOMPARE(request.path, std::string("/point/daily"));
    QCOMPARE(request.query,
             std::string("lat=52.8&lon=21.0&start=2021-03-05&end=2021-03-05&units=metric"));
}

// A missing or null data member counts as zero records, not as a failure. The error row carries a
// well-formed body with one record, so only its status can cause the failure. Valid JSON of the
// wrong shape is kept apart from a request failure by -2.
void WeatherApiTest::range_query_results_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("records");  // -1: a request failure, -2: another failure
    QTest::newRow("two records") << 200 << QByteArray(R"({"data":[{"tmin":1},{"tmin":2.0}]})") << 2;
    QTest::newRow("no data member") << 200 << QByteArray(R"({"meta":{}})") << 0;
    QTest::newRow("data null") << 200 << QByteArray(R"({"data":null})") << 0;
    QTest::newRow("error status") << 500 << QByteArray(R"({"data":[{}]})") << -1;
    QTest::newRow("not json") << 200 << QByteArray("<html>") << -1;
    QTest::newRow("json array") << 200 << QByteArray("[1,2]") << -2;
    QTest::newRow("data not a list") << 200 << QByteArray(R"({"data":7})") << -2;
}

void WeatherApiTest::range_query_results() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, records);
    server_.script("GET", "/point/daily", Reply{status, {}, body.toStdString()});
    const auto run = [this] {
        return range_query(*program_.app->http_meteostat, program_.app->settings.api_host, 52.8661,
                           21.0998, QDate(2024, 2, 1), QDate(2024, 2, 29));
    };
    if (records >= 0) {
        QCOMPARE(static_cast<int>(run().size()), records);
    } else if (records == -1) {
        QVERIFY_THROWS_EXCEPTION(RequestFailure, run());
    } else {
        // Handlers are tried in order: placed behind std::exception, the RequestFailure one could
        // miss a failure that must not pass here.
        try {
            run();
            QFAIL("expected a failure");
        } catch (const RequestFailure&) {
            QFAIL("a body of the wrong shape is not a request failure");
        } catch (const std::exception&) {
        }
    }
    // Checked for failing rows too, since the request goes out before its answer is judged.
    QCOMPARE(server_.requests().back().query,
             std::string("lat=52.8661&lon=21.0998&start=2024-02-01&end=2024-02-29&units=metric"));
}

QTEST_MAIN(WeatherApiTest)
#include "test_weather_api.moc"
