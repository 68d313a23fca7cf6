// Saves BYTES bytes of FILL at PATH the way the program saves a report,
// set up as the program sets itself up, with files limited to LIMIT bytes.
//
//   save_probe PATH BYTES FILL LIMIT
//
// Prints "saved" or the failure's description. A program that let the
// file-size signal end it prints nothing and dies by that signal.
//
// A process of its own, not a fork of the test: a fork of a process that
// runs threads (the test's servers, Qt's own) may inherit a lock another
// thread held and wait for it for ever.

#include <sys/resource.h>

#include <QApplication>
#include <QByteArray>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "app/application.h"
#include "files/atomic_file.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fputs("usage: save_probe PATH BYTES FILL LIMIT\n", stderr);
        return 2;
    }
    // An ignored signal stays ignored across exec: start from the default,
    // so that only the program's own set-up can keep the signal away.
    std::signal(SIGXFSZ, SIG_DFL);
    const auto application = zorva::ensure_application();
    const rlim_t limit = std::strtoull(argv[4], nullptr, 10);
    const rlimit small = {limit, limit};
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) {
        std::perror("setrlimit");
        return 1;
    }
    QByteArray answer = "saved";
    try {
        const QByteArray bytes(std::atoi(argv[2]), argv[3][0]);
        zorva::write_file_safely(QString::fromLocal8Bit(argv[1]), bytes);
    } catch (const std::exception& failure) {
        answer = failure.what();
    }
    std::fwrite(answer.constData(), 1, static_cast<size_t>(answer.size()), stdout);
    return 0;
}
