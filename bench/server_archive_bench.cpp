// Times a 10-year archived report's reading of the archive from a real
// PostgreSQL server against reading it from the SQLite file on this
// computer, side by side in one run: the server on loopback, and behind a
// relay that puts it 50 ms of round trip away. What the server costs is
// printed in round trips of that link: (server − file) / 50 ms. "Next
// report" is a report in a run whose connection is already open (the
// archive keeps it); "first report" also connects (TCP, TLS, password,
// the driver's own set-up), as the first report after the program starts.
//
//   build/bench/server_archive_bench

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

#include "archive/open_archive.h"
#include "bench_report.h"
#include "latency_proxy.h"
#include "look/resource_paths.h"
#include "postgres_server.h"

using namespace zorva;
using namespace std::chrono_literals;

namespace {

constexpr int kDays = 3651;
const QDate kFirst(2015, 1, 1);
const QDate kLast = kFirst.addDays(kDays - 1);
constexpr double kRoundTripMs = 50.0;

QByteArray ten_year_body() {
    QByteArray body = R"({"meta":{"generated":"2025-06-17 08:00:00"},"data":[)";
    for (int i = 0; i < kDays; ++i) {
        body += R"({"date":")" + kFirst.addDays(i).toString(Qt::ISODate).toLatin1() +
                R"( 00:00:00","tmin":-2.5,"tmax":)" + QByteArray::number(i % 30) +
                R"(.0,"tavg":null,"prcp":0.0,"wspd":21.0,"pres":1013.2,"snow":null,)"
                R"("wdir":null,"wpgt":null,"tsun":null})";
        body += i + 1 < kDays ? "," : "]}";
    }
    return body;
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "server_archive_bench: %s\n", what);
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir scratch;
    qputenv("XDG_DATA_HOME", scratch.path().toUtf8());
    QApplication application(argc, argv);
    set_base_path_for_tests(QStringLiteral(ZORVA_SOURCE_RESOURCES));

    testworld::PostgresServer server;
    check(server.start(), "the PostgreSQL server did not start");
    check(server.create_role("biuro", "haslo") && server.create_database("pogoda", "biuro"),
          "no role or database");
    testworld::LatencyProxy far(server.port(), 25ms);
    check(far.start(), "no relay");
    const std::string tls = "sslmode=verify-full&sslrootcert=" + server.ca_path();
    const QString near_setting = QString::fromStdString(server.uri("biuro", "pogoda", tls));
    const QString far_setting = QStringLiteral("postgresql://biuro@localhost:%1/pogoda?%2")
                                    .arg(far.port())
                                    .arg(QString::fromStdString(tls));
    const QString file_setting = scratch.filePath(QStringLiteral("archiwum.sqlite"));

    const QByteArray body = ten_year_body();
    const nlohmann::json parsed = nlohmann::json::parse(body.begin(), body.end());
    const std::vector<nlohmann::json> records(parsed.at("data").begin(), parsed.at("data").end());
    const ArchivePlace place = archive_place(52.8661, 21.0998);
    for (const QString& setting : {file_setting, near_setting}) {
        const std::unique_ptr<RecordArchive> archive = open_record_archive(setting, "haslo");
        check(archive->store_range_answer(
                  {place, kFirst, kLast, body, QDateTime::currentDateTime()}, records),
              "the answer was not kept");
    }

    // Every round times each way once, so that a busy machine slows them alike.
    constexpr int kRounds = 7;
    struct Way {
        const char* name;
        QString setting;
        std::vector<double> first, next;
    };
    Way ways[] = {{"SQLite file on this computer (baseline)", file_setting, {}, {}},
                  {"PostgreSQL on loopback", near_setting, {}, {}},
                  {"PostgreSQL at 50 ms round trip", far_setting, {}, {}}};
    std::vector<double> pdf;
    for (int round = 0; round < kRounds; ++round) {
        for (Way& way : ways) {
            const std::unique_ptr<RecordArchive> archive =
                open_record_archive(way.setting, "haslo");
            for (std::vector<double>* times : {&way.first, &way.next}) {
                archive->begin_action();
                QElapsedTimer clock;
                clock.start();
                const std::optional<ArchivedRange> back = archive->range(place, kFirst, kLast);
                times->push_back(clock.nsecsElapsed() / 1e6);
                check(back && back->records.size() == kDays, "read back failed");
            }
        }
        QElapsedTimer clock;
        clock.start();
        write_bench_report(records, scratch.filePath("r.pdf"));
        pdf.push_back(clock.nsecsElapsed() / 1e6);
    }

    const double file_first = median(ways[0].first);
    const double file_next = median(ways[0].next);
    std::printf("10-year archived report (3,651 days), reading the archive; medians of %d rounds\n",
                kRounds);
    std::printf("%-42s %14s %14s %16s %16s\n", "", "first, ms", "next, ms", "first: +trips",
                "next: +trips");
    for (const Way& way : ways) {
        const double first = median(way.first);
        const double next = median(way.next);
        std::printf("%-42s %14.1f %14.1f %16.1f %16.1f\n", way.name, first, next,
                    (first - file_first) / kRoundTripMs, (next - file_next) / kRoundTripMs);
    }
    std::printf("%-42s %14.1f\n", "composing and writing the PDF itself", median(pdf));
    std::printf(
        "\n+trips: (time − the file's time) / %.0f ms, the round trips the server adds at 50 ms\n"
        "(meaningful on the 50 ms row; relay connections: %zu)\n",
        kRoundTripMs, far.connection_count());
    return 0;
}
