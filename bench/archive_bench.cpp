// Times what the record archive adds to a 10-year report: keeping the range
// query's 3,651-record answer and reading it back for a report, printed
// beside the range query's own reading of that answer and beside composing
// and writing the 10-year PDF, all measured in the same run.
//
//   build/bench/archive_bench

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "archive/sqlite_archive.h"
#include "bench_report.h"
#include "look/resource_paths.h"

using namespace zorva;

namespace {

constexpr int kDays = 3651;
const QDate kFirst(2015, 1, 1);
const QDate kLast = kFirst.addDays(kDays - 1);

// An answer as the service writes it: one decimal, some gaps, a time part.
QByteArray ten_year_body() {
    std::mt19937 random(20250101);
    std::uniform_int_distribution<int> tenths(-150, 300);
    const auto value = [&](int offset) {
        return QByteArray::number((tenths(random) + offset) / 10.0, 'f', 1);
    };
    QByteArray body = R"({"meta":{"generated":"2025-06-17 08:00:00"},"data":[)";
    for (int i = 0; i < kDays; ++i) {
        body += R"({"date":")" + kFirst.addDays(i).toString(Qt::ISODate).toLatin1() +
                R"( 00:00:00","tmin":)" + value(-50) + R"(,"tmax":)" + value(50) + R"(,"tavg":)" +
                (i % 17 == 0 ? QByteArray("null") : value(0)) + R"(,"prcp":)" +
                (i % 3 == 0 ? QByteArray("0.0") : value(160)) + R"(,"wspd":)" + value(200) +
                R"(,"pres":)" + value(10100) +
                R"(,"snow":null,"wdir":null,"wpgt":null,"tsun":null})";
        body += i + 1 < kDays ? "," : "]}";
    }
    return body;
}

// The range query's own work once the body has arrived.
std::vector<nlohmann::json> read_answer(const QByteArray& body) {
    const nlohmann::json parsed = nlohmann::json::parse(body.begin(), body.end());
    const nlohmann::json& data = parsed.at("data");
    return {data.begin(), data.end()};
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Adds the time `run` takes, in milliseconds, to `times`.
void time_into(std::vector<double>& times, const std::function<void()>& run) {
    QElapsedTimer clock;
    clock.start();
    run();
    times.push_back(clock.nsecsElapsed() / 1e6);
}

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "archive_bench: %s\n", what);
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir scratch;
    // Nothing of the user's own data folder is touched.
    qputenv("XDG_DATA_HOME", scratch.path().toUtf8());
    QApplication application(argc, argv);
    set_base_path_for_tests(QStringLiteral(ZORVA_SOURCE_RESOURCES));

    const QByteArray body = ten_year_body();
    const std::vector<nlohmann::json> records = read_answer(body);
    check(records.size() == kDays, "answer not read");
    const ArchivePlace place = archive_place(52.8661, 21.0998);
    const QDateTime fetched = QDateTime::currentDateTime();
    const auto keep = [&](RecordArchive& archive) {
        check(archive.store_range_answer({place, kFirst, kLast, body, fetched}, records),
              "write failed");
    };
    const QString path = scratch.filePath(QStringLiteral("archiwum.sqlite"));
    {
        SqliteArchive first_run(path);
        keep(first_run);
    }

    // Every round times each step once, so that a busy machine slows them
    // alike; the medians of the rounds are compared. A new SqliteArchive
    // stands for a new run of the program, which opens the file on its first
    // lookup or report and closes it when it ends.
    constexpr int kRounds = 7;
    std::vector<double> parse, pdf, first_write, write_again, close, read, new_file;
    for (int round = 0; round < kRounds; ++round) {
        time_into(parse, [&] { read_answer(body); });
        time_into(pdf, [&] { write_bench_report(records, scratch.filePath("r.pdf")); });
        auto run = std::make_unique<SqliteArchive>(path);
        time_into(first_write, [&] { keep(*run); });
        time_into(write_again, [&] { keep(*run); });
        time_into(close, [&] { run.reset(); });
        SqliteArchive reading_run(path);
        time_into(read, [&] {
            const std::optional<ArchivedRange> back = reading_run.range(place, kFirst, kLast);
            check(back && back->records.size() == kDays, "read back failed");
        });
        SqliteArchive fresh(scratch.filePath(QStringLiteral("new-%1.sqlite").arg(round)));
        time_into(new_file, [&] { keep(fresh); });
    }
    const double parse_ms = median(parse);
    const double export_ms = median(pdf);
    const double write_ms = median(first_write);
    const double write_again_ms = median(write_again);
    const double close_ms = median(close);
    const double read_ms = median(read);
    const double new_file_ms = median(new_file);

    const double online_export = parse_ms + export_ms;
    std::printf("%-44s %10s %12s %12s\n", "3,651 days (10 years)", "ms", "x parsing",
                "% of export");
    const auto row = [&](const char* name, double ms, double export_base) {
        std::printf("%-44s %10.1f %12.2f %12.1f\n", name, ms, ms / parse_ms,
                    100.0 * ms / export_base);
    };
    row("range query: reading the answer (baseline)", parse_ms, online_export);
    row("10-year export: compose and write the PDF", export_ms, online_export);
    row("archive: keep the answer, first in a run", write_ms, online_export);
    row("archive: keep it again in the same run", write_again_ms, online_export);
    row("archive: keep it in a new file", new_file_ms, online_export);
    row("archive: read it back for a report", read_ms, export_ms);
    row("archive: close the file at the end of a run", close_ms, online_export);
    std::printf(
        "\nonline 10-year export (%.1f ms) + keeping its answer: +%.1f %% "
        "(+%.1f %% the very first time, with a new file)\n",
        online_export, 100.0 * write_ms / online_export, 100.0 * new_file_ms / online_export);
    std::printf(
        "offline 10-year export, reading the archive instead of the service: "
        "+%.1f %% over the PDF\n",
        100.0 * read_ms / export_ms);
    return 0;
}
