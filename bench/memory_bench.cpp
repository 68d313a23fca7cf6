// Idle memory: the program, started against a site with 70 monthly summaries
// and left idle once its main window is shown, beside a bare Qt main window
// of the same size (`bare_window`) on the same platform, and beside that
// window once it has made one HTTPS request to the same site. Runs alternate;
// medians of five of each. Resident (RSS), proportional (PSS) and private
// memory, from /proc/PID/smaps_rollup; with --detail, also the mappings
// whose resident memory differs most, the program's first.
//
//   build/bench/memory_bench [--detail]          (offscreen)
//   xvfb-run -a build/bench/memory_bench --xcb   (an X server's windows)
//   build/bench/memory_bench --program PATH      (another build of the program, say
//                                                 an older one, in place of this one's)

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app_harness.h"
#include "rules/clock.h"
#include "site_paths.h"
#include "test_server.h"

namespace {

constexpr int kRuns = 5;
constexpr int kPublished = 70;
// Long enough past the shown window for every answer and timer of the
// start to have come and gone.
constexpr int kIdleMs = 4000;

struct Memory {
    double rss = 0;  // KiB
    double pss = 0;
    double own = 0;  // private: clean and dirty
    std::map<std::string, double> by_mapping;
};

// The values of smaps_rollup, and the resident memory of each mapping by
// the file's name ("[heap]", "[anon]" and the like for the others).
Memory memory_of(qint64 pid) {
    Memory memory;
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (rollup.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : rollup.readAll().split('\n')) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            if (parts.size() < 2) {
                continue;
            }
            const double kib = parts[1].toDouble();
            if (parts[0] == "Rss:") {
                memory.rss = kib;
            } else if (parts[0] == "Pss:") {
                memory.pss = kib;
            } else if (parts[0] == "Private_Clean:" || parts[0] == "Private_Dirty:") {
                memory.own += kib;
            }
        }
    }
    QFile maps(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (maps.open(QIODevice::ReadOnly)) {
        std::string current = "[anon]";
        for (const QByteArray& line : maps.readAll().split('\n')) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            if (parts.isEmpty() || parts[0].isEmpty()) {
                continue;
            }
            if (!parts[0].endsWith(':')) {  // a mapping's first line
                current = parts.size() > 5 ? parts[5].split('/').last().toStdString() : "[anon]";
            } else if (parts[0] == "Rss:" && parts.size() > 1) {
                memory.by_mapping[current] += parts[1].toDouble();
            }
        }
    }
    return memory;
}

// Starts `program`, waits until `ready` is on its standard error (or, with
// no `ready`, until it has run a second), lets it idle, reads its memory and
// ends it.
Memory idle_memory(const QString& program, const QStringList& arguments, const QByteArray& ready) {
    QProcess child;
    child.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    child.start(program, arguments);
    if (!child.waitForStarted(10000)) {
        std::fprintf(stderr, "could not start %s\n", qPrintable(program));
        return {};
    }
    QByteArray said;
    QElapsedTimer clock;
    clock.start();
    while (!ready.isEmpty() && !said.contains(ready) && clock.elapsed() < 30000) {
        child.waitForReadyRead(100);
        said += child.readAllStandardError();
    }
    if (!ready.isEmpty() && !said.contains(ready)) {
        std::fprintf(stderr, "%s never said it was ready\n", qPrintable(program));
    }
    QThread::msleep(ready.isEmpty() ? 1000 + kIdleMs : kIdleMs);
    if (child.state() != QProcess::Running) {
        std::fprintf(stderr, "%s ended before it was measured: %s\n", qPrintable(program),
                     (said + child.readAllStandardError()).constData());
        return {};
    }
    const Memory memory = memory_of(child.processId());
    child.terminate();
    if (!child.waitForFinished(10000)) {
        child.kill();
        child.waitForFinished(5000);
    }
    return memory;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct Medians {
    double rss, pss, own;
};

Medians medians(const std::vector<Memory>& runs) {
    std::vector<double> rss, pss, own;
    for (const Memory& run : runs) {
        rss.push_back(run.rss);
        pss.push_back(run.pss);
        own.push_back(run.own);
    }
    return {median(rss), median(pss), median(own)};
}

// The run whose resident memory is the median, for the detail table.
Memory median_run(std::vector<Memory> runs) {
    std::sort(runs.begin(), runs.end(),
              [](const Memory& a, const Memory& b) { return a.rss < b.rss; });
    return runs[runs.size() / 2];
}

void print_detail(const Memory& program, const Memory& bare) {
    std::map<std::string, double> by_name = program.by_mapping;
    for (const auto& [name, kib] : bare.by_mapping) {
        by_name[name] -= kib;
    }
    std::vector<std::pair<double, std::string>> differences;
    for (const auto& [name, kib] : by_name) {
        differences.emplace_back(kib, name);
    }
    std::sort(differences.rbegin(), differences.rend());
    std::printf("\nResident KiB by mapping, program minus bare window (the 30 largest)\n");
    for (size_t i = 0; i < differences.size() && i < 30; ++i) {
        std::printf("%8.0f  %s\n", differences[i].first, differences[i].second.c_str());
    }
}

QDate newest_month() {
    const QDate today = zorva::local_now().date();
    return QDate(today.year(), today.month(), 1).addMonths(-1);
}

// The program's main window size, from one start of it in this process.
QSize program_window_size() {
    testworld::Environment environment;
    const auto app = testworld::start_program();
    return app ? app->root->size() : QSize(420, 440);
}

}  // namespace

int main(int argc, char** argv) {
    bool detail = false;
    bool xcb = false;
    QString program_path = QStringLiteral(ZORVA_PROGRAM);
    for (int i = 1; i < argc; ++i) {
        detail = detail || std::string(argv[i]) == "--detail";
        xcb = xcb || std::string(argv[i]) == "--xcb";
        if (std::string(argv[i]) == "--program" && i + 1 < argc) {
            program_path = QString::fromLocal8Bit(argv[++i]);
        }
    }
    qputenv("QT_QPA_PLATFORM", xcb ? "xcb" : "offscreen");
    QApplication application(argc, argv);
    const QSize size = program_window_size();

    testworld::TestServer site;
    if (!site.start()) {
        std::fprintf(stderr, "the test site did not start\n");
        return 1;
    }
    site.script("HEAD", "/", testworld::Reply::with_status(200));
    QDate month = newest_month();
    for (int i = 0; i < kPublished; ++i, month = month.addMonths(-1)) {
        site.script("HEAD", testworld::image_path(month), testworld::Reply::with_status(200));
    }
    testworld::Environment environment;
    environment.use_server(site);
    qputenv("QT_LOGGING_RULES", "zorva.startup.info=true");

    const QStringList window_size = {QString::number(size.width()), QString::number(size.height())};
    std::vector<Memory> program_runs;
    std::vector<Memory> bare_runs;
    std::vector<Memory> https_runs;
    for (int run = 0; run < kRuns; ++run) {
        program_runs.push_back(idle_memory(program_path, {}, "main window shown"));
        bare_runs.push_back(idle_memory(QStringLiteral(BARE_WINDOW), window_size, {}));
        https_runs.push_back(idle_memory(
            QStringLiteral(BARE_HTTPS_WINDOW),
            window_size + QStringList{QString::fromStdString(site.base_url()) + "/"}, {}));
    }
    const Medians program = medians(program_runs);
    const Medians bare = medians(bare_runs);
    const Medians https = medians(https_runs);
    std::printf("Idle memory of %s on %s, window %dx%d, median of %d runs (KiB)\n",
                qPrintable(program_path), xcb ? "xcb" : "offscreen", size.width(), size.height(),
                kRuns);
    std::printf("%-26s %10s %10s %10s\n", "", "resident", "PSS", "private");
    const auto row = [](const char* name, const Medians& values) {
        std::printf("%-26s %10.0f %10.0f %10.0f\n", name, values.rss, values.pss, values.own);
    };
    const auto ratio = [](const char* name, const Medians& above, const Medians& below) {
        std::printf("%-26s %10.2f %10.2f %10.2f\n", name, above.rss / below.rss,
                    above.pss / below.pss, above.own / below.own);
    };
    row("program", program);
    row("bare window", bare);
    row("bare window, one HTTPS", https);
    ratio("program / bare", program, bare);
    ratio("bare, one HTTPS / bare", https, bare);
    ratio("program / bare, one HTTPS", program, https);
    if (detail) {
        print_detail(median_run(program_runs), median_run(bare_runs));
    }
    return 0;
}
