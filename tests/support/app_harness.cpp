/*
 * Sets up the surroundings a program under test runs in: environment variables, private config and
 * data folders, an optional fixed clock, scripted dialogs and the program itself. Environment
 * records a variable before first changing it and restores it when destroyed. RunningProgram
 * builds the environment first and the program last, and takes them down in reverse, so the
 * program never outlives the settings it was started with.
 */
#include "app_harness.h"

#include <QTcpServer>
#include <QTest>

#include "look/resource_paths.h"
#include "test_server.h"

namespace testworld {

Environment::Environment() {
    for (const char* name :
         {"ZORVA_API_KEY", "ZORVA_API_HOST", "ZORVA_SITE_URL", "ZORVA_CA_FILE", "ZORVA_ARCHIVE",
          // libpq reads these for any server the program reaches.
          "PGHOST", "PGPORT", "PGUSER", "PGPASSWORD", "PGPASSFILE", "PGDATABASE", "PGSERVICE",
          "PGSERVICEFILE", "PGSSLMODE", "PGSSLROOTCERT", "PGOPTIONS"}) {
        unset(name);
    }
    // The user's own keyring is never touched: the program finds no session
    // bus unless a test asks for the private one.
    test_bus_ = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    set("DBUS_SESSION_BUS_ADDRESS",
        QStringLiteral("unix:path=") + data_home_.filePath(QStringLiteral("no-bus")));
    // The keyring library picks its backend by desktop: the Secret Service.
    set("XDG_CURRENT_DESKTOP", QStringLiteral("GNOME"));
    set("XDG_CONFIG_HOME", config_home_.path());
    set("XDG_DATA_HOME", data_home_.path());
    // Nothing a test does not name may reach past this machine.
    set("ZORVA_API_HOST", closed_host());
    set("ZORVA_SITE_URL", QStringLiteral("https://") + closed_host());
    zorva::set_base_path_for_tests(source_resources());
}

Environment::~Environment() {
    for (const auto& [name, value] : saved_) {
        if (value) {
            qputenv(name.constData(), *value);
        } else {
            // A variable that did not exist is removed again, not left empty, as code can tell the
            // two apart.
            qunsetenv(name.constData());
        }
    }
}

void Environment::remember(const char* name) {
    const QByteArray key(name);
    // Only the first value is kept. ZORVA_SITE_URL, for one, is unset, then set to a closed port,
    // then often to a server; a later record would restore a test's value instead of the user's.
    if (saved_.count(key) == 0) {
        saved_[key] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    }
}

void Environment::set(const char* name, const QString& value) {
    remember(name);
    qputenv(name, value.toUtf8());
}

void Environment::use_server(const TestServer& server) {
    set("ZORVA_API_KEY", test_api_key());
    set("ZORVA_API_HOST", QString::fromStdString(server.host()));
    set("ZORVA_SITE_URL", QString::fromStdString(server.base_url()));
    set("ZORVA_CA_FILE", QString::fromStdString(shared_test_certificate().ca_path));
}

// Puts back the session bus found at construction, but only if ZORVA_TEST_KEYRING is set and there
// was a bus. On false nothing has changed, and the program still finds no bus.
bool Environment::use_test_keyring() {
    if (qEnvironmentVariableIsEmpty("ZORVA_TEST_KEYRING") || test_bus_.isEmpty()) {
        return false;
    }
    set("DBUS_SESSION_BUS_ADDRESS", QString::fromUtf8(test_bus_));
    return true;
}

QString test_api_key() {
    return QStringLiteral("abcdefghij0123456789abcdefghij0123456789abcdefghij");
}

void Environment::unset(const char* name) {
    remember(name);
    qunsetenv(name);
}

QString source_resources() {
    return QStringLiteral(ZORVA_SOURCE_RESOURCES);
}

std::unique_ptr<zorva::ZorvaApp> start_program(int timeout_ms) {
    auto app = std::make_unique<zorva::ZorvaApp>();
    zorva::ZorvaApp* raw = app.get();
    // The start counts as finished when the splash is gone; qWaitFor keeps the event loop running
    // meanwhile. On a timeout the program is destroyed and the caller gets null.
    if (!QTest::qWaitFor([raw] { return raw->splash == nullptr; }, timeout_ms)) {
        return nullptr;
    }
    return app;
}

bool RunningProgram::start(const TestServer& server, const std::optional<QDateTime>& now) {
    return start_with([&server](Environment& settings) { settings.use_server(server); }, now);
}

bool RunningProgram::start_with(const std::function<void(Environment&)>& overrides,
                                const std::optional<QDateTime>& now) {
    // An earlier program goes first, and its settings are put back before
    // the new ones are set.
    stop();
    env = std::make_unique<Environment>();
    if (overrides) {
        // Runs after the constructor's defaults, so what the test sets wins.
        overrides(*env);
    }
    if (now) {
        clock = std::make_unique<zorva::ClockOverride>(*now);
    }
    // Must exist before the program, which may show a box while it starts.
    dialogs = std::make_unique<ScriptedDialogs>();
    app = start_program();
    return app != nullptr;
}

// Leaves the program unstarted; restart() then starts it. Call this with nothing running, since it
// does not stop an earlier program.
void RunningProgram::prepare_without_key(const TestServer& server) {
    env = std::make_unique<Environment>();
    env->use_server(server);
    // Has to follow use_server(), which sets the key.
    env->unset("ZORVA_API_KEY");
    dialogs = std::make_unique<ScriptedDialogs>();
}

bool RunningProgram::restart() {
    // The old program goes before the new one is made. Environment, clock and dialogs stay, so the
    // new one finds the same config and data folders.
    app.reset();
    app = start_program();
    return app != nullptr;
}

void RunningProgram::stop() {
    app.reset();
    dialogs.reset();
    clock.reset();
    env.reset();
}

int closed_port() {
    // Port 0 lets the system pick a free port. Once the socket is closed nothing listens there, so
    // a connection is refused at once instead of leaving the machine.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

QString closed_host() {
    return QStringLiteral("localhost:%1").arg(closed_port());
}

std::unique_ptr<zorva::TimeoutSession> trusting_session() {
    auto session = std::make_unique<zorva::TimeoutSession>();
    session->trust_ca_file(QString::fromStdString(shared_test_certificate().ca_path));
    return session;
}

QString address(const TestServer& server, const std::string& path) {
    return QString::fromStdString(server.url(path));
}

}  // namespace testworld
