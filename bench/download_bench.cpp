// Streams a 256 MB body from a local HTTPS server to disk through the
// program's own session and file writer, then fetches the same body with
// curl in the same run, and prints both throughputs and how much the
// program's resident memory grew at its peak.
//
//   build/bench/download_bench            (starts its server as a child)
//   build/bench/download_bench --serve    (the child: serves and waits)

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <iostream>
#include <string>

#include "files/atomic_file.h"
#include "net/timeout_session.h"
#include "test_server.h"

using namespace zorva;

namespace {

constexpr size_t kBodyBytes = 256u * 1024 * 1024;

// Serving runs in its own process, so the server's copy of the body never
// counts against the client's memory.
int serve() {
    testworld::TestServer server;
    if (!server.start()) {
        return 1;
    }
    server.script("GET", "/big.png",
                  testworld::Reply::ok(std::string(kBodyBytes, 'z'), "image/png"));
    std::cout << server.port() << ' ' << testworld::shared_test_certificate().ca_path << std::endl;
    std::string line;
    std::getline(std::cin, line);  // until the parent is done
    return 0;
}

long status_kib(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(static_cast<int>(qstrlen(field))).trimmed().split(' ').first().toLong();
        }
    }
    return -1;
}

void reset_peak_memory() {
    QFile clear_refs(QStringLiteral("/proc/self/clear_refs"));
    if (clear_refs.open(QIODevice::WriteOnly)) {
        clear_refs.write("5");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--serve") {
        return serve();
    }
    QCoreApplication application(argc, argv);
    QProcess server;
    server.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve")});
    if (!server.waitForReadyRead(120000)) {
        std::fprintf(stderr, "the server did not start\n");
        return 1;
    }
    const QStringList ready = QString::fromUtf8(server.readLine()).trimmed().split(' ');
    const QString url = QStringLiteral("https://localhost:%1/big.png").arg(ready.value(0));
    const QString ca = ready.value(1);
    QTemporaryDir scratch;

    TimeoutSession session;
    session.trust_ca_file(ca);
    const long rss_before = status_kib("VmRSS:");
    reset_peak_memory();
    QElapsedTimer clock;
    clock.start();
    AtomicFile file(scratch.filePath(QStringLiteral("ours.png")));
    RequestOptions options;
    options.timeout = 30;
    options.on_body_chunk = [&file](const QByteArray& piece) { file.write(piece); };
    const HttpResponse answer = session.get(url, options);
    file.commit();
    const double ours_s = clock.nsecsElapsed() / 1e9;
    const long peak_growth_kib = status_kib("VmHWM:") - rss_before;

    clock.restart();
    QProcess curl;
    curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("--cacert"), ca,
                                        QStringLiteral("-o"), scratch.filePath("curl.png"), url});
    curl.waitForFinished(600000);
    const double curl_s = clock.nsecsElapsed() / 1e9;
    server.write("done\n");
    server.waitForFinished(30000);

    const double mib = kBodyBytes / (1024.0 * 1024.0);
    const qint64 ours_size = QFileInfo(scratch.filePath("ours.png")).size();
    const qint64 curl_size = QFileInfo(scratch.filePath("curl.png")).size();
    std::printf("status %d, bytes ours %lld, curl %lld\n", answer.status,
                static_cast<long long>(ours_size), static_cast<long long>(curl_size));
    std::printf("%-6s %10s %12s\n", "client", "seconds", "MiB/s");
    std::printf("%-6s %10.2f %12.1f\n", "zorva", ours_s, mib / ours_s);
    std::printf("%-6s %10.2f %12.1f\n", "curl", curl_s, mib / curl_s);
    std::printf("throughput zorva / curl: %.2f\n", curl_s / ours_s);
    std::printf("peak resident memory growth: %.1f MiB\n", peak_growth_kib / 1024.0);
    return ours_size == static_cast<qint64>(kBodyBytes) ? 0 : 1;
}
