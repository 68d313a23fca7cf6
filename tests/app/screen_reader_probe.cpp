// The program as a screen reader meets it: started with its test settings
// (no server answers, a key so that no key dialog opens), on the session
// bus this process was given, where Qt's AT-SPI bridge registers it.
// Prints "ready" once the main window is shown and runs until it is ended.
#include <QApplication>
#include <QMainWindow>
#include <cstdio>

#include "app/zorva_app.h"
#include "app_harness.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QByteArray session_bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    testworld::Environment env;
    // The harness keeps tests off every session bus; this one is private to
    // the check, and the bridge finds the accessibility bus through it.
    env.set("DBUS_SESSION_BUS_ADDRESS", QString::fromLocal8Bit(session_bus));
    env.set("ZORVA_API_KEY", QStringLiteral("klucz-testowy"));
    const std::unique_ptr<zorva::ZorvaApp> program = testworld::start_program();
    if (!program || !program->root->isVisible()) {
        std::fputs("the program did not start\n", stderr);
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    return QApplication::exec();
}
