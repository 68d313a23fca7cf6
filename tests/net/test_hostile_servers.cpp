#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "app/zorva_app.h"
#include "app_harness.h"
#include "lists/read_only_combo.h"
#include "net/request_failure.h"
#include "net/timeout_session.h"
#include "net/weather_api.h"
#include "scripted_dialogs.h"
#include "test_server.h"

using namespace std::chrono_literals;
using namespace zorva;
using testworld::Reply;

namespace {

const char* const kDay = "/point/daily";
const char* const kVersion = "/app/version.json";
const char* const kImage = "/app/zestawienia/2023/10.png";

std::string nested_arrays(int depth) {
    return std::string(static_cast<size_t>(depth), '[') +
           std::string(static_cast<size_t>(depth), ']');
}

}  // namespace

// Servers that misbehave on purpose, met through the program's own actions:
// what leaves the program, and what the user reads afterwards.
class HostileServersTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void api_headers_never_leave_their_origin_data();
    void api_headers_never_leave_their_origin();
    void users_read_the_cause_data();
    void users_read_the_cause();
    void close_request_during_a_wait_ends_the_program_quietly();

  private:
    testworld::TestServer server_;
    testworld::TestServer elsewhere_;
    testworld::RunningProgram program_;
    QTemporaryDir out_;
};

void HostileServersTest::initTestCase() {
    QVERIFY(server_.start());
    QVERIFY(elsewhere_.start());
}

void HostileServersTest::init() {
    server_.clear_script();
    elsewhere_.clear_script();
    QVERIFY(program_.start(server_, QDateTime(QDate(2023, 11, 10), QTime(12, 0))));
    server_.clear_requests();
    elsewhere_.clear_requests();
}

void HostileServersTest::cleanup() {
    program_.stop();
}

void HostileServersTest::api_headers_never_leave_their_origin_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("target");  // "port": another port, "name": another host name
    for (const int status : {301, 302, 303, 307, 308}) {
        for (const char* target : {"port", "name"}) {
            QTest::addRow("%d to another %s", status, target) << status << QString(target);
        }
    }
}

void HostileServersTest::api_headers_never_leave_their_origin() {
    QFETCH(int, status);
    QFETCH(QString, target);
    const std::string moved = "/moved";
    const std::string location =
        target == QLatin1String("port") ? elsewhere_.url(moved) : server_.ip_url(moved);
    server_.script("GET", kDay, Reply::redirect(status, location));
    const Reply answer = Reply::ok(R"({"data":[]})", "application/json");
    server_.script("GET", moved, answer);
    elsewhere_.script("GET", moved, answer);

    const HttpResponse response =
        day_query(*program_.app->http_meteostat, program_.app->settings.api_host, 52.8, 21.0,
                  QDate(2021, 3, 5));
    QCOMPARE(response.status, 200);

    const auto first = server_.requests();
    QVERIFY(!first.empty());
    QCOMPARE(first.front().header("X-RapidAPI-Key"), testworld::test_api_key().toStdString());
    std::vector<testworld::RecordedRequest> redirected =
        target == QLatin1String("port") ? elsewhere_.requests() : first;
    redirected.erase(std::remove_if(redirected.begin(), redirected.end(),
                                    [&](const auto& request) { return request.path != moved; }),
                     redirected.end());
    QCOMPARE(redirected.size(), size_t(1));
    QVERIFY(!redirected.front().has_header("X-RapidAPI-Key"));
    QVERIFY(!redirected.front().has_header("X-RapidAPI-Host"));
}

void HostileServersTest::users_read_the_cause_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("shown");  // SITE stands for the site's address

    const QString not_json = QStringLiteral("nieprawidłowa odpowiedź serwera (to nie jest JSON)");
    const QString too_deep =
        QStringLiteral("nieprawidłowa odpowiedź serwera (zbyt głęboko zagnieżdżony JSON)");
    const QString too_large = QStringLiteral("odpowiedź serwera jest zbyt duża");
    const QString lookup = QStringLiteral("Błąd połączenia: ");
    const QString export_box = QStringLiteral("Problem z API/połączeniem:\n");
    const QString update_box = QStringLiteral("Nie udało się nawiązać połączenia:\n");
    const QString download_box = QStringLiteral("Problem z pobraniem pliku:\n");

    QTest::newRow("lookup, not JSON") << "lookup"
                                      << "not json" << lookup + not_json;
    QTest::newRow("lookup, deep JSON") << "lookup"
                                       << "deep" << lookup + too_deep;
    QTest::newRow("lookup, body over the cap") << "lookup"
                                               << "huge" << lookup + too_large;
    QTest::newRow("lookup, server gone")
        << "lookup"
        << "gone" << lookup + QStringLiteral("serwer odrzucił połączenie");
    QTest::newRow("export, deep JSON") << "export"
                                       << "deep" << export_box + too_deep;
    QTest::newRow("export, body over the cap") << "export"
                                               << "huge" << export_box + too_large;
    QTest::newRow("export, error status, no query shown")
        << "export"
        << "500"
        << export_box + QStringLiteral(
                            "500 Błąd serwera: Internal Server Error dla adresu: "
                            "SITE/point/daily");
    QTest::newRow("update check, not JSON") << "update"
                                            << "not json" << update_box + not_json;
    QTest::newRow("update check, deep JSON") << "update"
                                             << "deep" << update_box + too_deep;
    QTest::newRow("update check, body over the cap") << "update"
                                                     << "huge" << update_box + too_large;
    QTest::newRow("download, error status")
        << "download"
        << "500"
        << download_box + QStringLiteral(
                              "500 Błąd serwera: Internal Server Error dla adresu: "
                              "SITE/app/zestawienia/2023/10.png");
}

void HostileServersTest::users_read_the_cause() {
    QFETCH(QString, action);
    QFETCH(QString, fault);
    QFETCH(QString, shown);
    ZorvaApp& app = *program_.app;

    const std::string path = action == QLatin1String("lookup") || action == QLatin1String("export")
                                 ? kDay
                                 : (action == QLatin1String("update") ? kVersion : kImage);
    if (fault == QLatin1String("not json")) {
        server_.script("GET", path, Reply::ok("<html>Bad gateway</html>", "text/html"));
    } else if (fault == QLatin1String("deep")) {
        server_.script("GET", path, Reply::ok(nested_arrays(65000), "application/json"));
    } else if (fault == QLatin1String("huge")) {
        server_.script("GET", path,
                       Reply::generated(TimeoutSession::kMaxBodyBytes + 1, "application/json"));
    } else if (fault == QLatin1String("500")) {
        server_.script("GET", path, Reply{500, {}, "oops"});
    } else if (fault == QLatin1String("gone")) {
        app.settings.api_host = testworld::closed_host();
    }
    shown.replace(QLatin1String("SITE"), app.settings.site_url);

    testworld::ScriptedDialogs& boxes = *program_.dialogs;
    if (action == QLatin1String("lookup")) {
        app.pobierz_dane();
        QCOMPARE(app.label_polaczenie->text(), shown);
        QVERIFY(boxes.messages.isEmpty());
        return;
    }
    if (action == QLatin1String("export")) {
        app.generuj_raport_pdf();
    } else if (action == QLatin1String("update")) {
        app.check_for_update();
    } else {
        app.combo_z_miesiacrok->set_entries({QStringLiteral("Październik 2023")});
        app.combo_z_miesiacrok->set_text(QStringLiteral("Październik 2023"));
        boxes.next_file_names = QStringList{out_.filePath(QStringLiteral("obraz.png"))};
        app.pobierz_zestawienia_temperatur();
    }
    QCOMPARE(boxes.messages.size(), 1);
    QCOMPARE(boxes.messages[0].text, shown);
}

void HostileServersTest::close_request_during_a_wait_ends_the_program_quietly() {
    ZorvaApp& app = *program_.app;
    server_.script("GET", kDay,
                   Reply::ok(R"({"data":[{"tmin":1}]})", "application/json").delayed(10s));
    QVERIFY(QTest::qWaitForWindowExposed(app.root));
    QWindow* window = app.root->windowHandle();
    QVERIFY(window != nullptr);

    // The close button: the window system asks the window to close.
    QTimer::singleShot(300, window, [window] { window->close(); });
    app.generuj_raport_pdf();

    // Had the wait gone on, the records would have come and the save dialog
    // after them; had it failed the ordinary way, an error box.
    QVERIFY(program_.dialogs->messages.isEmpty());
    QVERIFY(program_.dialogs->save_requests.isEmpty());
    QTRY_VERIFY(!app.root->isVisible());
}

QTEST_MAIN(HostileServersTest)
#include "test_hostile_servers.moc"
