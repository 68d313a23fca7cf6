#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "app/zorva_app.h"
#include "net/timeout_session.h"
#include "rules/clock.h"
#include "scripted_dialogs.h"

namespace testworld {

class TestServer;

// Gives the program under test private settings and data folders and its
// own settings through the environment (the weather API and the web site on
// closed loopback ports unless a test says otherwise), and no keyring (no
// session bus at all) unless it asks for the test keyring. Puts everything
// back afterwards.
class Environment {
  public:
    Environment();
    ~Environment();
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    void set(const char* name, const QString& value);
    // Points the weather API and the web site at `server`, trusts its
    // certificate and gives the program an API key.
    void use_server(const TestServer& server);
    void unset(const char* name);
    // Lets the program reach the keyring that tests/support/with_keyring.sh
    // started for this test; false when the test runs without one.
    bool use_test_keyring();
    QString config_home() const { return config_home_.path(); }
    // Where the program keeps its record archive, instead of the user's own.
    QString data_home() const { return data_home_.path(); }

  private:
    void remember(const char* name);

    QByteArray test_bus_;
    QTemporaryDir config_home_;
    QTemporaryDir data_home_;
    std::map<QByteArray, std::optional<QByteArray>> saved_;
};

// The API key tests give the program.
QString test_api_key();

// The resource folder of the source tree (icon, logos, fonts).
QString source_resources();

// Builds the program and waits until its start-up sequence has run (the
// splash is gone). Returns null if it did not finish within `timeout_ms`.
std::unique_ptr<zorva::ZorvaApp> start_program(int timeout_ms = 30000);

// A started program pointed at a test server, with scripted dialogs and,
// when given, a fixed clock. Members go away in the reverse order.
struct RunningProgram {
    std::unique_ptr<Environment> env;
    std::unique_ptr<zorva::ClockOverride> clock;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<zorva::ZorvaApp> app;

    // False when the program did not finish starting.
    bool start(const TestServer& server, const std::optional<QDateTime>& now = std::nullopt);
    // Starts it with the settings an Environment gives (the weather API and
    // the web site on closed ports, no key) as `overrides` changes them
    // before the program is made: another host, a key, a resource folder.
    bool start_with(const std::function<void(Environment&)>& overrides,
                    const std::optional<QDateTime>& now = std::nullopt);
    // Settings and scripted dialogs as start() makes them, but with no API
    // key anywhere until the test puts one; the program starts with
    // restart().
    void prepare_without_key(const TestServer& server);
    // Ends the program and starts a new one with the same settings and data
    // folders, as a user who closes the program and opens it again.
    bool restart();
    void stop();
};

// A loopback port on which nothing listens (until something is started on it).
int closed_port();
// "localhost:PORT" for a loopback port on which nothing listens.
QString closed_host();

// A session of the program's kind that trusts the test servers' authority.
std::unique_ptr<zorva::TimeoutSession> trusting_session();

// The server's address for `path`, as the program's sessions take it.
QString address(const TestServer& server, const std::string& path);

}  // namespace testworld
