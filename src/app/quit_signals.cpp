#include "app/quit_signals.h"

#include <fcntl.h>
#include <unistd.h>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>
#include <csignal>

namespace zorva {
namespace {

int signal_pipe[2] = {-1, -1};

extern "C" void on_termination_signal(int) {
    const char byte = 1;
    // Only async-signal-safe work here; a full pipe already holds a request.
    [[maybe_unused]] const ssize_t written = ::write(signal_pipe[1], &byte, 1);
}

}  // namespace

void close_on_termination_signals(QWidget* main_window) {
    if (signal_pipe[0] >= 0 || ::pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, main_window);
    QObject::connect(notifier, &QSocketNotifier::activated, main_window,
                     [window = QPointer<QWidget>(main_window)] {
                         char bytes[16];
                         while (::read(signal_pipe[0], bytes, sizeof bytes) > 0) {
                         }
                         if (window) {
                             window->close();
                         }
                     });
    struct sigaction action = {};
    action.sa_handler = on_termination_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

}  // namespace zorva
