// Times composing and writing weather reports of growing length and prints
// each against a one-day report measured in the same run.
//
//   build/bench/report_bench [output-folder]

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <random>
#include <vector>

#include "app/resource_paths.h"
#include "app/zorva_app.h"
#include "bench_report.h"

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

Result measure(ZorvaApp& app, const std::vector<nlohmann::json>& data, const QString& path,
               int repeats) {
    double best = 1e18;
    for (int run = 0; run < repeats; ++run) {
        QElapsedTimer clock;
        clock.start();
        write_bench_report(app, data, path);
        best = std::min(best, clock.nsecsElapsed() / 1e6);
    }
    return {best, QFileInfo(path).size()};
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    set_base_path_for_tests(QStringLiteral(ZORVA_SOURCE_RESOURCES));
    ZorvaApp app;
    QTemporaryDir scratch;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : scratch.path();

    const Result baseline = measure(app, records(1), folder + "/bench-1.pdf", 5);
    std::printf("%-8s %10s %10s %12s\n", "records", "ms", "x 1-day", "bytes");
    std::printf("%-8d %10.1f %10.2f %12lld\n", 1, baseline.milliseconds, 1.0,
                static_cast<long long>(baseline.bytes));
    for (const int count : {31, 366, 3651}) {
        const Result result =
            measure(app, records(count), folder + QStringLiteral("/bench-%1.pdf").arg(count),
                    count > 1000 ? 2 : 5);
        std::printf("%-8d %10.1f %10.2f %12lld\n", count, result.milliseconds,
                    result.milliseconds / baseline.milliseconds,
                    static_cast<long long>(result.bytes));
    }
    return 0;
}
