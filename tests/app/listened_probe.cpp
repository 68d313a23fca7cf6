// The program as a person with a screen reader meets it, with the weather
// service and the web site of the test world behind it: a fixed day
// (6 January 2025), a record for each day of that January, two published
// monthly summaries, a newer version (9.9) on offer. Started on the session bus this process was
// given, where Qt's AT-SPI bridge registers it (a bus that starts no keyring).
//
//   listened_probe [--no-key]
//
// Prints "ready" once the main window is shown (with --no-key the key
// dialog opens by itself). Reads commands from its input, one per line, and
// answers "done" to each: "fail" makes the service answer 500 to every
// lookup, "answer" makes it answer with the records again. Runs until its
// input ends.
#include <QApplication>
#include <QMainWindow>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <iostream>
#include <string>

#include "app/zorva_app.h"
#include "app_harness.h"
#include "rules/clock.h"
#include "site_paths.h"
#include "test_server.h"

namespace {

using testworld::Reply;

std::string january_records() {
    std::string records = R"({"meta":{"generated":"2025-01-06 08:00:00"},"data":[)";
    for (int day = 1; day <= 31; ++day) {
        char line[200];
        std::snprintf(line, sizeof line,
                      R"(%s{"date":"2025-01-%02d","tmin":-25.5,"tmax":-10,"tavg":-18.2,)"
                      R"("prcp":0.0,"wspd":12.6,"pres":1013.2})",
                      day == 1 ? "" : ",", day);
        records += line;
    }
    return records + "]}";
}

void answer_lookups(testworld::TestServer& server, bool fail) {
    server.script(
        "GET", "/point/daily",
        fail ? Reply::with_status(500) : Reply::ok(january_records(), "application/json"));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const bool without_key = argc > 1 && std::string(argv[1]) == "--no-key";
    const QByteArray session_bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");

    testworld::TestServer server;
    if (!server.start()) {
        std::fputs("the test server did not start\n", stderr);
        return 1;
    }
    server.script("HEAD", "/", Reply::with_status(200));
    server.script("HEAD", testworld::image_path(2024, 11), Reply::with_status(200));
    server.script("HEAD", testworld::image_path(2024, 12), Reply::with_status(200));
    answer_lookups(server, false);
    server.script("GET", "/app/version.json",
                  Reply::ok(R"({"version": "9.9"})", "application/json"));

    testworld::Environment env;
    env.use_server(server);
    if (without_key) {
        env.unset("ZORVA_API_KEY");
    }
    // The harness keeps tests off every session bus; this one is private to
    // the check, and the bridge finds the accessibility bus through it.
    env.set("DBUS_SESSION_BUS_ADDRESS", QString::fromLocal8Bit(session_bus));
    const zorva::ClockOverride clock(testworld::at(2025, 1, 6));

    // Commands arrive while the program runs, also under a modal dialog.
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string command;
        if (!std::getline(std::cin, command)) {
            input.setEnabled(false);
            QTimer::singleShot(0, [] { QApplication::exit(0); });
            return;
        }
        answer_lookups(server, command == "fail");
        std::puts("done");
        std::fflush(stdout);
    });

    // Ready once the main window is shown: with no key, the key dialog then
    // opens over it and start-up goes on only when it closes.
    QTimer shown;
    QObject::connect(&shown, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMainWindow*>(window) != nullptr && window->isVisible()) {
                shown.stop();
                std::puts("ready");
                std::fflush(stdout);
            }
        }
    });
    shown.start(50);
    std::unique_ptr<zorva::ZorvaApp> program;
    QTimer::singleShot(0, [&] {
        program = testworld::start_program();
        if (!program) {
            std::fputs("the program did not start\n", stderr);
            QApplication::exit(1);
        }
    });
    const int code = QApplication::exec();
    program.reset();
    return code;
}
