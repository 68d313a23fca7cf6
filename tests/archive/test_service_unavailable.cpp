/*
 * Table-driven Qt tests that feed failures to unavailable_by_failure and unavailable_by_status and
 * compare the outcome with an expected cause. One pair of slots checks which failures yield a
 * cause at all; the other carries the resulting reason on into an ArchiveStandIn and checks the
 * Polish texts built from it. Qt Test runs a _data slot first, then the test of the same name once
 * per row. Enum values travel through the tables as int, and -1 marks absence.
 */
#include <QTest>
#include <optional>
#include <stdexcept>

#include "archive/service_unavailable.h"
#include "archive/stand_in_texts.h"
#include "net/request_failure.h"

using namespace zorva;
using Kind = RequestFailure::Kind;

// Which failures let the archive stand in for the weather service, and the
// cause each one names.
class ServiceUnavailableTest : public QObject {
    Q_OBJECT
  private slots:
    void outages_are_told_from_other_failures_data();
    void outages_are_told_from_other_failures();
    void stand_in_texts_name_the_cause_data();
    void stand_in_texts_name_the_cause();
};

void ServiceUnavailableTest::outages_are_told_from_other_failures_data() {
    QTest::addColumn<int>("kind");  // -1: a failure that is no request failure
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("cause");  // -1: no outage
    const int none = -1;
    const int no_connection = int(UnavailableCause::NoConnection);
    const int rate_limit = int(UnavailableCause::RateLimit);
    const int server_error = int(UnavailableCause::ServerError);
    // Status 0 stands for a failure without an HTTP answer. An outage has to hand that 0 on
    // unchanged.
    QTest::newRow("no connection") << int(Kind::Connection) << 0 << no_connection;
    QTest::newRow("time-out") << int(Kind::Timeout) << 0 << no_connection;
    QTest::newRow("TLS") << int(Kind::Tls) << 0 << no_connection;
    QTest::newRow("500") << int(Kind::Status) << 500 << server_error;
    QTest::newRow("503") << int(Kind::Status) << 503 << server_error;
    // Of the 4xx rows only 429 counts as an outage; 404 and 403 must give none.
    QTest::newRow("429") << int(Kind::Status) << 429 << rate_limit;
    QTest::newRow("404") << int(Kind::Status) << 404 << none;
    QTest::newRow("403") << int(Kind::Status) << 403 << none;
    QTest::newRow("redirects") << int(Kind::Redirects) << 0 << none;
    QTest::newRow("invalid URL") << int(Kind::InvalidUrl) << 0 << none;
    QTest::newRow("not JSON") << int(Kind::Json) << 0 << none;
    QTest::newRow("other failure") << -1 << 0 << none;
}

void ServiceUnavailableTest::outages_are_told_from_other_failures() {
    QFETCH(int, kind);
    QFETCH(int, status);
    QFETCH(int, cause);
    // Folds an empty optional into -1, so that one comparison covers both "no outage" and "wrong
    // cause".
    const auto cause_of = [](const std::optional<ServiceUnavailable>& outage) {
        return outage ? int(outage->cause) : -1;
    };
    // A negative kind is never cast to Kind: that row passes a plain std::runtime_error, and its
    // status goes unused.
    const std::optional<ServiceUnavailable> by_failure =
        kind < 0 ? unavailable_by_failure(std::runtime_error("x"))
                 : unavailable_by_failure(RequestFailure(Kind(kind), "x", status));
    QCOMPARE(cause_of(by_failure), cause);
    if (by_failure) {
        QCOMPARE(by_failure->status, status);
    }
    // Both ways in must agree on a status: 503 is a server error through either, 404 is nothing
    // through either. Other kinds are skipped, as their 0 is no HTTP status.
    if (kind == int(Kind::Status)) {
        QCOMPARE(cause_of(unavailable_by_status(status)), cause);
    }
}

void ServiceUnavailableTest::stand_in_texts_name_the_cause_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("cause");     // as the status line says it
    QTest::addColumn<QString>("question");  // as the report's question says it
    // Connection failures are worded differently in the two texts; the other causes read the same
    // in both.
    const QString no_connection = QStringLiteral("Brak połączenia");
    const QString no_service = QStringLiteral("Brak połączenia z serwisem pogodowym");
    const QString limit = QStringLiteral("Limit zapytań serwisu wyczerpany");
    QTest::newRow("no connection") << int(Kind::Connection) << 0 << no_connection << no_service;
    QTest::newRow("time-out") << int(Kind::Timeout) << 0 << no_connection << no_service;
    QTest::newRow("TLS") << int(Kind::Tls) << 0 << no_connection << no_service;
    QTest::newRow("429") << int(Kind::Status) << 429 << limit << limit;
    // The status number is part of the text, hence a row each for 500 and 503.
    QTest::newRow("500") << int(Kind::Status) << 500
                         << QStringLiteral("Błąd serwera Meteostat (500)")
                         << QStringLiteral("Błąd serwera Meteostat (500)");
    QTest::newRow("503") << int(Kind::Status) << 503
                         << QStringLiteral("Błąd serwera Meteostat (503)")
                         << QStringLiteral("Błąd serwera Meteostat (503)");
}

void ServiceUnavailableTest::stand_in_texts_name_the_cause() {
    QFETCH(int, kind);
    QFETCH(int, status);
    QFETCH(QString, cause);
    QFETCH(QString, question);
    const std::optional<ServiceUnavailable> reason =
        unavailable_by_failure(RequestFailure(Kind(kind), "x", status));
    // Ends the test on an empty optional, before the dereference below.
    QVERIFY(reason);
    // A minute before midnight, so a time shifted forward would show up as 08-03-2026.
    const ArchiveStandIn stand_in{*reason, QDateTime(QDate(2026, 3, 7), QTime(23, 59))};
    QCOMPARE(archived_day_status(stand_in),
             cause + QStringLiteral(" — dane z archiwum (pobrane 07-03-2026)"));
    QCOMPARE(archived_report_question(stand_in),
             question + QStringLiteral(
                            ". Utworzyć raport z archiwum lokalnego (dane pobrane 07-03-2026)?"));
}

QTEST_MAIN(ServiceUnavailableTest)
#include "test_service_unavailable.moc"
