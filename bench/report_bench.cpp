// Times composing and writing weather reports of growing length and prints
// each against a one-day report measured in the same run; then, for ten
// years, the report without its chart page beside plain Qt drawing the same
// pages from a plan made beforehand (`QtTableBaseline`), the report without and with its chart
// page, without and with its comparison against the climate normal (read from an archive
// file as the export reads it), and the CSV of the same records beside the PDF.
//
//   build/bench/report_bench [output-folder]

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "archive/sqlite_archive.h"
#include "bench_report.h"
#include "files/atomic_file.h"
#include "look/resource_paths.h"
#include "qt_table_baseline.h"
#include "reports/csv_report.h"
#include "reports/report_document.h"
#include "rules/period_summary.h"

using namespace zorva;

namespace {

// Values shaped like real answers: one decimal, some gaps.
std::vector<nlohmann::json> records(int count) {
    std::mt19937 random(20250101);
    std::uniform_int_distribution<int> tenths(-150, 300);
    std::vector<nlohmann::json> all;
    for (int i = 0; i < count; ++i) {
        const QDate day = QDate(2015, 1, 1).addDays(i);
        const auto value = [&](int offset) { return (tenths(random) + offset) / 10.0; };
        all.push_back({{"date", day.toString(Qt::ISODate).toStdString()},
                       {"tmin", value(-50)},
                       {"tmax", value(50)},
                       {"tavg", i % 17 == 0 ? nlohmann::json(nullptr) : nlohmann::json(value(0))},
                       {"prcp", i % 3 == 0 ? 0.0 : value(160)},
                       {"wspd", value(200)},
                       {"pres", 1009.6 + (i % 20)}});
    }
    return all;
}

struct Result {
    double milliseconds;
    qint64 bytes;
};

// The best of `repeats` runs of `write`, which writes the file at `path`.
template <typename Write>
Result best_of(int repeats, const QString& path, Write write) {
    double best = 1e18;
    for (int run = 0; run < repeats; ++run) {
        QElapsedTimer clock;
        clock.start();
        write();
        best = std::min(best, clock.nsecsElapsed() / 1e6);
    }
    return {best, QFileInfo(path).size()};
}

Result measure(const std::vector<nlohmann::json>& data, const QString& path, int repeats,
               bool charts = true) {
    return best_of(repeats, path, [&] { write_bench_report(data, path, charts); });
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double milliseconds_of(const std::function<void()>& run) {
    QElapsedTimer clock;
    clock.start();
    run();
    return clock.nsecsElapsed() / 1e6;
}

// A normals answer of the service's shape: twelve months, whole numbers and
// decimals, a null sunshine.
QByteArray normals_body() {
    QByteArray body = R"({"meta":{},"data":[)";
    for (int month = 1; month <= 12; ++month) {
        body += QStringLiteral(R"(%1{"month":%2,"tavg":%3,"tmin":%4,"tmax":%5,"prcp":%6,)"
                               R"("wspd":12.5,"pres":1016,"tsun":null})")
                    .arg(month > 1 ? "," : "")
                    .arg(month)
                    .arg(-2.0 + month * 1.6)
                    .arg(-5.0 + month * 1.4)
                    .arg(1.0 + month * 1.9)
                    .arg(28 + month * 4)
                    .toUtf8();
    }
    return body + "]}";
}

// The records' texts as the service would send them.
std::vector<std::string> texts_of(const std::vector<nlohmann::json>& data) {
    std::vector<std::string> texts;
    for (const nlohmann::json& record : data) {
        texts.push_back(record.dump());
    }
    return texts;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    set_base_path_for_tests(QStringLiteral(ZORVA_SOURCE_RESOURCES));
    QTemporaryDir scratch;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : scratch.path();

    const Result baseline = measure(records(1), folder + "/bench-1.pdf", 5);
    std::printf("%-8s %10s %10s %12s\n", "records", "ms", "x 1-day", "bytes");
    std::printf("%-8d %10.1f %10.2f %12lld\n", 1, baseline.milliseconds, 1.0,
                static_cast<long long>(baseline.bytes));
    for (const int count : {31, 366, 3651}) {
        const Result result =
            measure(records(count), folder + QStringLiteral("/bench-%1.pdf").arg(count),
                    count > 1000 ? 2 : 5);
        std::printf("%-8d %10.1f %10.2f %12lld\n", count, result.milliseconds,
                    result.milliseconds / baseline.milliseconds,
                    static_cast<long long>(result.bytes));
    }

    // Ten years side by side: runs alternate so both see the same machine load.
    const std::vector<nlohmann::json> decade = records(3651);
    const QtTableBaseline qt;
    const QtTableBaseline::Plan plan = qt.plan(decade);
    std::vector<double> report_runs;
    std::vector<double> qt_runs;
    for (int round = 0; round < 9; ++round) {
        report_runs.push_back(milliseconds_of(
            [&] { write_bench_report(decade, folder + "/bench-table.pdf", false); }));
        qt_runs.push_back(
            milliseconds_of([&] { qt.write(plan, report_logo_path(), folder + "/bench-qt.pdf"); }));
    }
    const double report_ms = median(report_runs);
    const double qt_ms = median(qt_runs);
    std::printf(
        "\n3651 records, no chart page, median of %zu rounds: report %.1f ms, "
        "Qt alone %.1f ms: %.2f x\n",
        report_runs.size(), report_ms, qt_ms, report_ms / qt_ms);

    double without_charts = 1e18;
    double with_charts = 1e18;
    for (int round = 0; round < 3; ++round) {
        without_charts = std::min(
            without_charts, measure(decade, folder + "/bench-plain.pdf", 1, false).milliseconds);
        with_charts =
            std::min(with_charts, measure(decade, folder + "/bench-charts.pdf", 1).milliseconds);
    }
    std::printf("3651 records: without chart page %.1f ms, with %.1f ms: +%.1f %%\n",
                without_charts, with_charts, (with_charts / without_charts - 1) * 100);

    // The period's summary page beside the report without it: rounds
    // interleaved, and which goes first alternates, so neither gains by its place.
    std::vector<double> plain_runs;
    std::vector<double> summary_runs;
    for (int round = 0; round < 16; ++round) {
        const auto plain = [&] {
            plain_runs.push_back(milliseconds_of(
                [&] { write_bench_report(decade, folder + "/bench-plain.pdf", true, false); }));
        };
        const auto summed = [&] {
            summary_runs.push_back(milliseconds_of(
                [&] { write_bench_report(decade, folder + "/bench-summary.pdf", true, true); }));
        };
        if (round % 2 == 0) {
            plain();
            summed();
        } else {
            summed();
            plain();
        }
    }
    const double plain_ms = median(plain_runs);
    const double summary_ms = median(summary_runs);
    std::printf(
        "3651 records, median of %zu rounds: without summary page %.1f ms, with %.1f ms: "
        "%+.1f %%\n",
        plain_runs.size(), plain_ms, summary_ms, (summary_ms / plain_ms - 1) * 100);

    // The comparison against the normal beside the report without it, both
    // with the summary page: rounds interleaved and alternating as above. The
    // comparison's cost includes reading the normal from the archive file, as
    // the export does for every report once the normal is kept.
    SqliteArchive archive(folder + "/bench-archive.sqlite");
    const ArchivePlace place{QStringLiteral("52.8661"), QStringLiteral("21.0998")};
    if (!archive.store_normals(place, normals_body(), QDateTime::currentDateTime())) {
        std::fprintf(stderr, "archiwum nie przyjęło normy\n");
        return 1;
    }
    for (const int count : {31, 366, 3651}) {
        const std::vector<nlohmann::json> data = count == 3651 ? decade : records(count);
        // Each run writes a batch of reports, so that a short report's time is
        // far above the clock's grain.
        const int batch = count == 31 ? 12 : count == 366 ? 6 : 1;
        const auto reports = [&](const NormalsOutcome* normals, const QString& name) {
            for (int report = 0; report < batch; ++report) {
                std::optional<NormalsOutcome> read;
                if (normals != nullptr) {
                    read.emplace();
                    read->normals = archive.normals(place)->normals;
                }
                write_bench_report(data, folder + name, true, true, read ? &*read : nullptr);
            }
        };
        std::vector<double> without_runs;
        std::vector<double> with_runs;
        const NormalsOutcome asked;
        for (int round = 0; round < 24; ++round) {
            const auto without = [&] {
                without_runs.push_back(
                    milliseconds_of([&] { reports(nullptr, "/bench-no-normal.pdf"); }) / batch);
            };
            const auto with = [&] {
                with_runs.push_back(milliseconds_of([&] { reports(&asked, "/bench-normal.pdf"); }) /
                                    batch);
            };
            if (round % 2 == 0) {
                without();
                with();
            } else {
                with();
                without();
            }
        }
        const double without_ms = median(without_runs);
        const double with_ms = median(with_runs);
        std::printf(
            "%d records, median of %zu rounds of %d: without the comparison with the normal "
            "%.1f ms, with %.1f ms: %.3f x (%+.1f %%)\n",
            count, without_runs.size(), batch, without_ms, with_ms, with_ms / without_ms,
            (with_ms / without_ms - 1) * 100);
    }

    // The summary's own rules over ten years, without any drawing.
    std::vector<double> rule_runs;
    for (int round = 0; round < 15; ++round) {
        rule_runs.push_back(milliseconds_of([&] {
            period_summary_lines(period_figures(decade, QDate(2015, 1, 1), QDate(2024, 12, 31)));
        }));
    }
    std::printf("3651 records: the summary's figures alone %.2f ms (median of %zu)\n",
                median(rule_runs), rule_runs.size());

    const std::vector<std::string> texts = texts_of(decade);
    const QString csv_path = folder + "/bench-3651.csv";
    const Result csv =
        best_of(5, csv_path, [&] { write_file_safely(csv_path, report_csv(texts)); });
    std::printf("3651 records: CSV %.2f ms (%lld bytes), %.4f of the PDF's time\n",
                csv.milliseconds, static_cast<long long>(csv.bytes),
                csv.milliseconds / with_charts);
    return 0;
}
