#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/label_style.h"
#include "app/stacking.h"
#include "app/zorva_app.h"
#include "app_harness.h"
#include "scripted_dialogs.h"
#include "selection/clock.h"
#include "selection/read_only_combo.h"
#include "test_server.h"
#include "weather/value_labels.h"

using namespace std::chrono_literals;
using namespace zorva;
using testworld::Reply;

namespace {

const char* const kKeys[] = {"tmin", "tmax", "tavg", "prcp", "wspd", "pres"};

const std::string kTwoRecords = R"({"meta":{"generated":"2025-06-17 08:00:00"},"data":[
 {"date":"2021-03-05","tmin":-3.4,"tmax":0.0,"tavg":null,"prcp":0.0,"wspd":210.0,"pres":1009.6},
 {"date":"2021-03-06","tmin":1.2,"tmax":7.5,"tavg":4.1,"prcp":2.5,"wspd":11.2,"pres":1013.0}]})";
const QStringList kTwoRecordsTexts = {"Tmin: -3.4°C", "Tmax: 0.0°C",       "Śr: brak°C",
                                      "Opad: 0.0 mm", "Wiatr: 210.0 km/h", "Ciśn: 1009.6 hPa"};

QStringList placeholders() {
    QStringList texts;
    for (const char* key : kKeys) {
        texts << PLACEHOLDER_TEXT(QLatin1String(key));
    }
    return texts;
}

}  // namespace

class WeatherLookupTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void starts_with_start_date_and_placeholders();
    void lookup_outcome_data();
    void lookup_outcome();
    void loading_state_is_shown_during_the_wait();
    void incomplete_or_impossible_date_asks_nothing_of_the_server();

  private:
    void click_check() { QTest::mouseClick(program_.app->btn_sprawdz, Qt::LeftButton); }
    void verify_values(const QStringList& texts, bool active);
    void verify_idle_button();

    testworld::TestServer server_;
    testworld::RunningProgram program_;
};

void WeatherLookupTest::initTestCase() {
    QVERIFY(server_.start());
}

void WeatherLookupTest::init() {
    server_.clear_script();
    server_.script("HEAD", "/", Reply::with_status(200));
    QVERIFY(program_.start(server_, QDateTime(QDate(2025, 6, 17), QTime(8, 15))));
    server_.clear_requests();
}

void WeatherLookupTest::cleanup() {
    program_.stop();
}

void WeatherLookupTest::verify_values(const QStringList& texts, bool active) {
    for (int i = 0; i < 6; ++i) {
        const QString key = QLatin1String(kKeys[i]);
        QLabel* label = program_.app->labels_temp.at(key);
        QCOMPARE(label->text(), texts[i]);
        QCOMPARE(text_colour(label), QColor(active ? ACTIVE_COLORS(key) : PLACEHOLDER_COLOR));
    }
}

void WeatherLookupTest::verify_idle_button() {
    QVERIFY(program_.app->btn_sprawdz->isEnabled());
    QCOMPARE(program_.app->btn_sprawdz->text(), QStringLiteral("SPRAWDŹ POGODĘ"));
    QVERIFY(!is_placed(program_.app->loading_label));
    QVERIFY(!program_.app->loading_label->isVisible());
}

void WeatherLookupTest::starts_with_start_date_and_placeholders() {
    QCOMPARE(program_.app->combo_miasto->text(), QStringLiteral("Maków Mazowiecki"));
    QCOMPARE(program_.app->combo_miasto->entries().size(), 10);
    QCOMPARE(program_.app->combo_dzien->text(), QStringLiteral("17"));
    QCOMPARE(program_.app->combo_miesiac->text(), QStringLiteral("Czerwiec"));
    QCOMPARE(program_.app->combo_rok->text(), QStringLiteral("2025"));
    QCOMPARE(program_.app->combo_dzien->entries().size(), 30);
    QCOMPARE(program_.app->label_tytul->text(), QStringLiteral("Sprawdź archiwalną pogodę:"));
    verify_values(placeholders(), false);
    verify_idle_button();
    QCOMPARE(program_.app->label_polaczenie->text(), QStringLiteral("Połączenie z Meteostat OK"));

    // The handler keeps the weather row's day list in step with its month.
    program_.app->combo_miesiac->pick(QStringLiteral("Luty"));
    QCOMPARE(program_.app->combo_dzien->entries().size(), 28);
    QCOMPARE(program_.app->combo_dzien->text(), QStringLiteral("17"));
}

void WeatherLookupTest::lookup_outcome_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("where");       // "server", "silent" or "nowhere"
    QTest::addColumn<QString>("text");        // status text, or its start for failures
    QTest::addColumn<QStringList>("values");  // empty: placeholders

    const auto answer = [](const char* name, int status, const std::string& body,
                           const QString& text, const QStringList& values = {}) {
        QTest::newRow(name) << status << QByteArray::fromStdString(body) << QStringLiteral("server")
                            << text << values;
    };
    const QString none = QStringLiteral("Brak danych dla tej daty");
    const QString failed = QStringLiteral("Błąd połączenia: ");
    answer("two records", 200, kTwoRecords, QStringLiteral("Dane pobrane"), kTwoRecordsTexts);
    answer("whole numbers, gaps", 200, R"({"data":[{"tmin":1,"tmax":-0,"pres":1013}]})",
           QStringLiteral("Dane pobrane"),
           {"Tmin: 1°C", "Tmax: 0°C", "Śr: brak°C", "Opad: brak mm", "Wiatr: brak km/h",
            "Ciśn: 1013 hPa"});
    answer("data empty", 200, R"({"data":[]})", none);
    answer("data null", 200, R"({"data":null})", none);
    answer("data missing", 200, R"({"meta":{}})", none);
    answer("data false", 200, R"({"data":false})", none);
    answer("data empty object", 200, R"({"data":{}})", none);
    answer("data zero", 200, R"({"data":0})", none);
    answer("data empty text", 200, R"({"data":""})", none);
    answer("204", 204, "", QStringLiteral("Błąd API: 204"));
    answer("500 with records", 500, kTwoRecords, QStringLiteral("Błąd API: 500"));
    answer("429", 429, "{}", QStringLiteral("Błąd API: 429"));
    answer("not json", 200, "<html>Bad gateway</html>", failed);
    answer("json array", 200, R"([{"data":[]}])", failed);
    answer("data of numbers", 200, R"({"data":[1]})", failed);
    answer("data true", 200, R"({"data":true})", failed);
    QTest::newRow("no server") << 0 << QByteArray() << QStringLiteral("nowhere") << failed
                               << QStringList();
    QTest::newRow("time-out") << 200 << QByteArray() << QStringLiteral("silent")
                              << QStringLiteral("Błąd połączenia: przekroczono limit czasu (20 s)")
                              << QStringList();
}

void WeatherLookupTest::lookup_outcome() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, where);
    QFETCH(QString, text);
    QFETCH(QStringList, values);

    // Every case starts from values on show, so resets can be seen.
    server_.script("GET", "/point/daily", Reply::ok(kTwoRecords, "application/json"));
    click_check();
    verify_values(kTwoRecordsTexts, true);

    program_.app->combo_miasto->pick(QStringLiteral("Karniewo"));
    program_.app->combo_rok->pick(QStringLiteral("2021"));
    program_.app->combo_miesiac->pick(QStringLiteral("Marzec"));
    program_.app->combo_dzien->pick(QStringLiteral("05"));
    if (where == QLatin1String("nowhere")) {
        program_.app->settings.api_host = testworld::closed_host();
    } else if (where == QLatin1String("silent")) {
        server_.script("GET", "/point/daily", Reply::silence());
    } else {
        server_.script("GET", "/point/daily",
                       Reply{status, {{"Content-Type", "application/json"}}, body.toStdString()});
    }
    server_.clear_requests();
    click_check();

    const QString shown = program_.app->label_polaczenie->text();
    QVERIFY2(shown.startsWith(text), qPrintable(shown));
    if (text.endsWith(QLatin1String(": "))) {
        QVERIFY2(shown.size() > text.size(), "the failure's own description follows");
    }
    const bool success = !values.isEmpty();
    QCOMPARE(text_colour(program_.app->label_polaczenie), QColor(success ? "green" : "red"));
    verify_values(success ? values : placeholders(), success);
    verify_idle_button();
    QVERIFY(program_.dialogs->messages.isEmpty());
    QVERIFY(!program_.app->pomoc_ikona->isVisible());

    if (where != QLatin1String("nowhere")) {
        const auto requests = server_.requests();
        QCOMPARE(requests.size(), size_t(1));
        QCOMPARE(requests[0].path, std::string("/point/daily"));
        QCOMPARE(requests[0].query,
                 std::string("lat=52.8&lon=21.0&start=2021-03-05&end=2021-03-05&units=metric"));
        QVERIFY(requests[0].has_header("X-RapidAPI-Key"));
    }
}

void WeatherLookupTest::loading_state_is_shown_during_the_wait() {
    server_.script("GET", "/point/daily",
                   Reply::ok(kTwoRecords, "application/json").delayed(500ms));
    bool seen = false;
    bool disabled = false;
    QString busy_text;
    bool loading_visible = false;
    int loading_top = -1;
    int button_bottom = -1;
    QTimer::singleShot(150, program_.app->root, [&] {
        seen = true;
        disabled = !program_.app->btn_sprawdz->isEnabled();
        busy_text = program_.app->btn_sprawdz->text();
        loading_visible = program_.app->loading_label->isVisible();
        loading_top = program_.app->loading_label->mapTo(program_.app->content, QPoint(0, 0)).y();
        button_bottom =
            program_.app->btn_sprawdz
                ->mapTo(program_.app->content, QPoint(0, program_.app->btn_sprawdz->height()))
                .y();
    });
    click_check();

    QVERIFY(seen);
    QVERIFY(disabled);
    QCOMPARE(busy_text, QStringLiteral("Ładowanie..."));
    QVERIFY(loading_visible);
    QCOMPARE(program_.app->loading_label->text(), QStringLiteral("Ładowanie danych..."));
    // Directly under the button, whose gap below is 5 px.
    QCOMPARE(loading_top, button_bottom + 5);
    verify_values(kTwoRecordsTexts, true);
    verify_idle_button();
}

void WeatherLookupTest::incomplete_or_impossible_date_asks_nothing_of_the_server() {
    server_.script("GET", "/point/daily", Reply::ok(kTwoRecords, "application/json"));
    program_.app->combo_dzien->set_text(QString());
    click_check();
    QCOMPARE(program_.dialogs->messages.size(), 1);
    QCOMPARE(program_.dialogs->messages[0].kind, MessageKind::Warning);
    QCOMPARE(program_.dialogs->messages[0].title, QStringLiteral("Błąd"));
    QCOMPARE(program_.dialogs->messages[0].text,
             QStringLiteral("Wybierz pełną datę oraz miejscowość."));

    program_.app->combo_dzien->set_text(QStringLiteral("31"));
    program_.app->combo_miesiac->set_text(QStringLiteral("Luty"));
    click_check();
    QCOMPARE(program_.dialogs->messages.size(), 2);
    QCOMPARE(program_.dialogs->messages[1].kind, MessageKind::Error);
    QCOMPARE(program_.dialogs->messages[1].title, QStringLiteral("Błąd"));
    QCOMPARE(program_.dialogs->messages[1].text, QStringLiteral("Nieprawidłowa data."));
    QCOMPARE(program_.dialogs->messages[1].parent.data(), program_.app->root);

    QCOMPARE(server_.request_count(), size_t(0));
    QCOMPARE(program_.app->label_polaczenie->text(), QStringLiteral("Połączenie z Meteostat OK"));
    verify_values(placeholders(), false);
    verify_idle_button();
}

QTEST_MAIN(WeatherLookupTest)
#include "test_weather_lookup.moc"
