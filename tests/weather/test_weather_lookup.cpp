/*
 * Drives the weather lookup through the real window: tests pick a place and date, click the button
 * and compare labels, colours, spoken text and the requests that reached a scripted server. The
 * server lives for the whole run, while the program is started afresh for each test and data row
 * with its clock set to 17 June 2025. A click returns after the lookup has ended, so results are
 * compared directly. Failing lookups are tried both with and without an earlier answer for the
 * same day, which the program can show from its archive, even after a restart.
 */
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "access/announcer.h"
#include "app/zorva_app.h"
#include "app_harness.h"
#include "lists/read_only_combo.h"
#include "net/failure_text.h"
#include "net/weather_api.h"
#include "placement/stacking.h"
#include "rules/clock.h"
#include "scripted_dialogs.h"
#include "test_server.h"
#include "weather/value_labels.h"
#include "widgets/label_style.h"

using namespace std::chrono_literals;
using namespace zorva;
using testworld::Reply;

namespace {

// The order matters: the expected texts are matched to the labels by index, so the lists of six in
// this file follow the same sequence.
const char* const kKeys[] = {"tmin", "tmax", "tavg", "prcp", "wspd", "pres"};

// The first record is the one expected on screen. The second differs in each value, so a lookup
// that showed the wrong record would fail the comparison.
const std::string kTwoRecords = R"({"meta":{"generated":"2025-06-17 08:00:00"},"data":[
 {"date":"2021-03-05","tmin":-3.4,"tmax":0.0,"tavg":null,"prcp":0.0,"wspd":210.0,"pres":1009.6},
 {"date":"2021-03-06","tmin":1.2,"tmax":7.5,"tavg":4.1,"prcp":2.5,"wspd":11.2,"pres":1013.0}]})";
// The first record as shown: the null average becomes "brak" but keeps its unit, and 0.0 keeps its
// decimal.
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
    void archived_day_stands_in_for_the_service_data();
    void archived_day_stands_in_for_the_service();
    void archived_values_survive_a_restart();
    void loading_state_is_shown_during_the_wait();
    void incomplete_or_impossible_date_asks_nothing_of_the_server();

  private:
    void click_check() { QTest::mouseClick(program_.app->btn_sprawdz, Qt::LeftButton); }
    // The day comes last because picking a month rebuilds the list of days it is chosen from.
    void choose_karniewo_5_march_2021() {
        program_.app->combo_miasto->pick(QStringLiteral("Karniewo"));
        program_.app->combo_rok->pick(QStringLiteral("2021"));
        program_.app->combo_miesiac->pick(QStringLiteral("Marzec"));
        program_.app->combo_dzien->pick(QStringLiteral("05"));
    }
    void verify_values(const QStringList& texts, bool active);
    void verify_idle_button();

    testworld::TestServer server_;
    testworld::RunningProgram program_;
};

void WeatherLookupTest::initTestCase() {
    QVERIFY(server_.start());
}

// The reply to the start-up probe must be scripted before the program starts. The requests are
// cleared afterwards, so that the tests count their own lookups without the probe. The fixed clock
// supplies both the date first shown in the lists and the "pobrane 17-06-2025" of archived
// answers.
void WeatherLookupTest::init() {
    server_.clear_script();
    server_.script("HEAD", "/", Reply::with_status(200));
    QVERIFY(program_.start(server_, QDateTime(QDate(2025, 6, 17), QTime(8, 15))));
    server_.clear_requests();
}

// Rows that expect no archived day rely on the next start having an empty archive, since earlier
// rows look up the same place and date.
void WeatherLookupTest::cleanup() {
    program_.stop();
}

// Compares the six value labels with texts given in the order of kKeys. With `active` set, each
// label must have the colour of its own key; otherwise they share the placeholder colour. A failed
// comparison returns from this helper, not from the test that called it, though the test still
// counts as failed.
void WeatherLookupTest::verify_values(const QStringList& texts, bool active) {
    for (int i = 0; i < 6; ++i) {
        const QString key = QLatin1String(kKeys[i]);
        QLabel* label = program_.app->labels_temp.at(key);
        QCOMPARE(label->text(), texts[i]);
        QCOMPARE(text_colour(label), QColor(active ? ACTIVE_COLORS(key) : PLACEHOLDER_COLOR));
    }
}

// The state before a lookup and after it, however it ended. The loading label must be both hidden
// and out of the layout, so that it takes up no room under the button.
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
    // June has 30 days. Picking February below cuts the list to 28, as 2025 is no leap year, and
    // the 17th stays chosen because it exists in both months.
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

    // Adds a row answered by the server. Without `values` the row expects placeholders, which the
    // test also takes as the sign of a failed lookup.
    const auto answer = [](const char* name, int status, const std::string& body,
                           const QString& text, const QStringList& values = {}) {
        QTest::newRow(name) << status << QByteArray::fromStdString(body) << QStringLiteral("server")
                            << text << values;
    };
    const QString none = QStringLiteral("Brak danych dla tej daty");
    const QString failed = QStringLiteral("Błąd połączenia: ");
    answer("two records", 200, kTwoRecords, QStringLiteral("Dane pobrane"), kTwoRecordsTexts);
    // This record has no date and is shown all the same. Absent members read "brak" like null
    // ones, and the integer -0 loses its sign.
    answer("whole numbers, gaps", 200, R"({"data":[{"tmin":1,"tmax":-0,"pres":1013}]})",
           QStringLiteral("Dane pobrane"),
           {"Tmin: 1°C", "Tmax: 0°C", "Śr: brak°C", "Opad: brak mm", "Wiatr: brak km/h",
            "Ciśn: 1013 hPa"});
    // From here to the empty text, `data` holds nothing usable: an empty list or object, null,
    // false, zero, "" or no member at all. These count as a day without data, not as a faulty
    // answer.
    answer("data empty", 200, R"({"data":[]})", none);
    answer("data null", 200, R"({"data":null})", none);
    answer("data missing", 200, R"({"meta":{}})", none);
    answer("data false", 200, R"({"data":false})", none);
    answer("data empty object", 200, R"({"data":{}})", none);
    answer("data zero", 200, R"({"data":0})", none);
    answer("data empty text", 200, R"({"data":""})", none);
    // Success takes exactly 200. The status is judged before the body, so the next row fails
    // although it carries good records.
    answer("204", 204, "", QStringLiteral("Błąd API: 204"));
    answer("500 with records", 500, kTwoRecords, QStringLiteral("Błąd API: 500"));
    answer("429", 429, "{}", QStringLiteral("Błąd API: 429"));
    answer("401", 401, "{}",
           QStringLiteral("Błąd API: 401 — nieprawidłowy klucz API (Ustawienia → Klucz API…)"));
    answer("403", 403, R"({"message":"You are not subscribed to this API."})",
           QStringLiteral("Błąd API: 403 — nieprawidłowy klucz API (Ustawienia → Klucz API…)"));
    // These answers have status 200 but a body of the wrong shape, and end as connection errors.
    // `true` belongs here, while `false` above means no data.
    answer("not json", 200, "<html>Bad gateway</html>", failed);
    answer("json array", 200, R"([{"data":[]}])", failed);
    answer("data of numbers", 200, R"({"data":[1]})", failed);
    answer("data true", 200, R"({"data":true})", failed);
    QTest::newRow("no server") << 0 << QByteArray() << QStringLiteral("nowhere") << failed
                               << QStringList();
    // The expected text is complete here, including the time-out's description, so it does not end
    // in ": " like the other connection failures.
    QTest::newRow("time-out") << 200 << QByteArray() << QStringLiteral("silent")
                              << QStringLiteral("Błąd połączenia: ") + timeout_text(20)
                              << QStringList();
}

// Each row makes two lookups: one that succeeds and fills the labels, then the one under test for
// Karniewo on 5 March 2021. The first asks for the start date, 17 June 2025, yet shows the records
// dated 2021, so a live answer is shown without matching its date.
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
        // The running program's settings are changed, so the host has to be read at lookup time
        // and not just at start-up.
        program_.app->settings.api_host = testworld::closed_host();
    } else if (where == QLatin1String("silent")) {
        server_.script("GET", "/point/daily", Reply::silence());
    } else {
        server_.script("GET", "/point/daily",
                       Reply{status, {{"Content-Type", "application/json"}}, body.toStdString()});
    }
    // Forgets the first lookup, so that exactly one request is expected below.
    server_.clear_requests();
    click_check();

    const QString shown = program_.app->label_polaczenie->text();
    QVERIFY2(shown.startsWith(text), qPrintable(shown));
    // An expected text ending in ": " is only the opening of the message; something must follow
    // it. For "Błąd połączenia: " alone, the prefix check would pass but this one would not.
    if (text.endsWith(QLatin1String(": "))) {
        QVERIFY2(shown.size() > text.size(), "the failure's own description follows");
    }
    const bool success = !values.isEmpty();
    QCOMPARE(text_colour(program_.app->label_polaczenie), QColor(success ? "green" : "red"));
    verify_values(success ? values : placeholders(), success);
    // A screen reader hears the outcome while the focus stays on the button:
    // the status with the values in words, or the failure alone.
    const QString heard = program_.app->announcer->text();
    if (success) {
        // The spoken text is the status, then the values with their names in full. "°C" must not
        // occur in it, because the units are spoken as words too.
        QVERIFY2(heard.startsWith(shown + QStringLiteral(". Temperatura minimalna ")) &&
                     heard.contains(QStringLiteral("Ciśnienie ")) && !heard.contains("°C"),
                 qPrintable(heard));
    } else {
        QCOMPARE(heard, shown);
    }
    verify_idle_button();
    QVERIFY(program_.dialogs->messages.isEmpty());
    QVERIFY(!program_.app->pomoc_ikona->isVisible());

    // With the closed host, nothing reaches this server. In the other rows, including the silent
    // one, the request is recorded, and its query asks for a single day by giving the same start
    // and end.
    if (where != QLatin1String("nowhere")) {
        const auto requests = server_.requests();
        QCOMPARE(requests.size(), size_t(1));
        QCOMPARE(requests[0].path, std::string("/point/daily"));
        QCOMPARE(requests[0].query,
                 std::string("lat=52.8&lon=21.0&start=2021-03-05&end=2021-03-05&units=metric"));
        QVERIFY(requests[0].has_header("X-RapidAPI-Key"));
    }
}

// Each row describes two lookups of the same day: what the service said first, and how it fails
// afterwards. The archive stands in when there is no connection, when TLS fails and for 429, 500
// and 503. A 404 or a body that is not JSON is reported as it is, even with the day archived.
void WeatherLookupTest::archived_day_stands_in_for_the_service_data() {
    QTest::addColumn<int>("first_status");  // what the service said while it could: 0, never asked
    QTest::addColumn<QByteArray>("first_body");
    QTest::addColumn<QString>("then");  // how it fails afterwards
    QTest::addColumn<QString>("text");  // status text, or its start for failures

    const QByteArray records = QByteArray::fromStdString(kTwoRecords);
    // The date is the day of the first lookup by the test clock, not the day looked up.
    const QString archived = QStringLiteral(" — dane z archiwum (pobrane 17-06-2025)");
    const QString no_connection = QStringLiteral("Brak połączenia") + archived;
    const QString failed = QStringLiteral("Błąd połączenia: ");
    QTest::newRow("kept, no server") << 200 << records << "no server" << no_connection;
    QTest::newRow("kept, 503") << 200 << records << "503"
                               << QStringLiteral("Błąd serwera Meteostat (503)") + archived;
    QTest::newRow("kept, 500") << 200 << records << "500"
                               << QStringLiteral("Błąd serwera Meteostat (500)") + archived;
    QTest::newRow("kept, 429") << 200 << records << "429"
                               << QStringLiteral("Limit zapytań serwisu wyczerpany") + archived;
    QTest::newRow("kept, TLS") << 200 << records << "TLS" << no_connection;
    QTest::newRow("kept, 404") << 200 << records << "404" << QStringLiteral("Błąd API: 404");
    QTest::newRow("kept, not JSON") << 200 << records << "not JSON" << failed;
    QTest::newRow("never asked, no server") << 0 << QByteArray() << "no server" << failed;
    QTest::newRow("never asked, 503")
        << 0 << QByteArray() << "503" << QStringLiteral("Błąd API: 503");
    // From here on, the first answer must leave nothing behind to fall back on: a bad status, no
    // records, records that are not objects, a record without a date or with another one, or a
    // body cut short.
    QTest::newRow("error status not kept") << 500 << records << "no server" << failed;
    QTest::newRow("no records") << 200 << QByteArray(R"({"data":[]})") << "no server" << failed;
    QTest::newRow("records of numbers not kept")
        << 200 << QByteArray(R"({"data":[1]})") << "no server" << failed;
    QTest::newRow("record without a date not kept")
        << 200 << QByteArray(R"({"data":[{"tmin":1.5}]})") << "no server" << failed;
    QTest::newRow("record of another day is no record of this one")
        << 200 << QByteArray(R"({"data":[{"date":"2021-03-06","tmin":1.5}]})") << "no server"
        << failed;
    // The minus sign marks a cut answer: the status sent is still 200, but the body breaks off
    // after 40 bytes.
    QTest::newRow("cut answer not kept") << -200 << records << "no server" << failed;
}

void WeatherLookupTest::archived_day_stands_in_for_the_service() {
    QFETCH(int, first_status);
    QFETCH(QByteArray, first_body);
    QFETCH(QString, then);
    QFETCH(QString, text);

    ZorvaApp& app = *program_.app;
    choose_karniewo_5_march_2021();
    // Zero skips the first lookup, so the day has never been asked for when the failure comes.
    if (first_status != 0) {
        Reply reply{std::abs(first_status),
                    {{"Content-Type", "application/json"}},
                    first_body.toStdString()};
        if (first_status < 0) {
            reply.cut(40);
        }
        server_.script("GET", "/point/daily", reply);
        click_check();
    }
    if (then == QLatin1String("no server")) {
        app.settings.api_host = testworld::closed_host();
    } else if (then == QLatin1String("TLS")) {
        // A session that does not trust the test server's certificate.
        app.http_meteostat = std::make_unique<TimeoutSession>();
        // The replacement session starts without the API headers that the old one carried, so they
        // are set again from the current settings.
        app.http_meteostat->set_default_headers(api_headers(app.settings));
    } else if (then == QLatin1String("not JSON")) {
        server_.script("GET", "/point/daily", Reply::ok("<html>Bad gateway</html>", "text/html"));
    } else {
        // `then` is a status number here, such as "503". The body holds good records on purpose:
        // in the rows without an archived day, and for 404, they must not reach the labels.
        server_.script("GET", "/point/daily", Reply(then.toInt(), {}, kTwoRecords));
    }
    click_check();

    const QString shown = app.label_polaczenie->text();
    QVERIFY2(shown.startsWith(text), qPrintable(shown));
    // The expected text decides the rest: with the archive note in it, the values are shown in
    // their active colours under a status of its own colour, neither green nor red; without it,
    // placeholders and red.
    const bool from_archive = text.contains(QStringLiteral(" — dane z archiwum (pobrane "));
    QCOMPARE(text_colour(app.label_polaczenie), QColor(from_archive ? "#8a5a00" : "red"));
    verify_values(from_archive ? kTwoRecordsTexts : placeholders(), from_archive);
    verify_idle_button();
    QVERIFY(program_.dialogs->messages.isEmpty());
}

// The record mixes an integer 12, a double 12.0, a null and two absent members. After storage and
// a restart they must still read "12", "12.0" and "brak", so the archive has to keep the kind of
// each number.
void WeatherLookupTest::archived_values_survive_a_restart() {
    server_.script("GET", "/point/daily",
                   Reply::ok(R"({"data":[{"date":"2021-03-05","tmin":12,"tmax":12.0,)"
                             R"("tavg":null,"pres":1013}]})",
                             "application/json"));
    choose_karniewo_5_march_2021();
    click_check();
    const QStringList texts = {"Tmin: 12°C",    "Tmax: 12.0°C",     "Śr: brak°C",
                               "Opad: brak mm", "Wiatr: brak km/h", "Ciśn: 1013 hPa"};
    verify_values(texts, true);

    // Ends the old override before the new one is made. Assigning directly would construct the new
    // object first and destroy the old one after it.
    program_.clock.reset();
    // Two weeks later, so the expected "pobrane 17-06-2025" can only come from what was stored and
    // not from today's date.
    program_.clock = std::make_unique<ClockOverride>(QDateTime(QDate(2025, 7, 1), QTime(6, 0)));
    // Has to be set before the restart, so that the new run starts with the closed host.
    program_.env->set("ZORVA_API_HOST", testworld::closed_host());
    QVERIFY(program_.restart());
    // The archive is not shown by itself: the labels stay placeholders until the day is looked up
    // again.
    verify_values(placeholders(), false);
    choose_karniewo_5_march_2021();
    click_check();

    verify_values(texts, true);
    QCOMPARE(program_.app->label_polaczenie->text(),
             QStringLiteral("Brak połączenia — dane z archiwum (pobrane 17-06-2025)"));
    QCOMPARE(text_colour(program_.app->label_polaczenie), QColor("#8a5a00"));
    verify_idle_button();
}

void WeatherLookupTest::loading_state_is_shown_during_the_wait() {
    // The answer takes 500 ms and the timer below fires after 150 ms, which leaves time to observe
    // the loading state in between.
    server_.script("GET", "/point/daily",
                   Reply::ok(kTwoRecords, "application/json").delayed(500ms));
    bool seen = false;
    bool disabled = false;
    QString busy_text;
    bool loading_visible = false;
    int loading_top = -1;
    int button_bottom = -1;
    QString status_text;
    const QCursor* pointer = nullptr;
    Qt::CursorShape pointer_shape = Qt::ArrowCursor;
    // A failure left from an earlier lookup.
    program_.app->set_status(QStringLiteral("Błąd połączenia: ") + timeout_text(20), "red");
    // Runs while the click below is still waiting, which works because the lookup keeps the event
    // loop turning. It only notes what it sees in the locals, which outlive it since the click has
    // not returned; a failed comparison in here would leave the lambda and not the test.
    QTimer::singleShot(150, program_.app->root, [&] {
        seen = true;
        status_text = program_.app->label_polaczenie->text();
        pointer = QGuiApplication::overrideCursor();
        // The shape is copied now because the cursor object goes away when the override is lifted;
        // later the pointer is only compared with null.
        pointer_shape = pointer != nullptr ? pointer->shape() : Qt::ArrowCursor;
        disabled = !program_.app->btn_sprawdz->isEnabled();
        busy_text = program_.app->btn_sprawdz->text();
        loading_visible = program_.app->loading_label->isVisible();
        // Both edges are measured in the coordinates of `content`. A button at y = 100 with height
        // 30 gives a bottom of 130, so the label must start at 135.
        loading_top = program_.app->loading_label->mapTo(program_.app->content, QPoint(0, 0)).y();
        button_bottom =
            program_.app->btn_sprawdz
                ->mapTo(program_.app->content, QPoint(0, program_.app->btn_sprawdz->height()))
                .y();
    });
    click_check();

    // Without this, a lookup that blocked the event loop would leave the locals at their initial
    // values and the cause would be unclear.
    QVERIFY(seen);
    QVERIFY(disabled);
    QCOMPARE(busy_text, QStringLiteral("Ładowanie..."));
    QVERIFY(loading_visible);
    QCOMPARE(program_.app->loading_label->text(), QStringLiteral("Ładowanie danych..."));
    // Directly under the button, whose gap below is 5 px.
    QCOMPARE(loading_top, button_bottom + 5);
    // The old failure is gone while this lookup loads, and the pointer is busy.
    QCOMPARE(status_text, QString());
    QVERIFY(pointer != nullptr);
    QCOMPARE(pointer_shape, Qt::BusyCursor);
    verify_values(kTwoRecordsTexts, true);
    verify_idle_button();
    QCOMPARE(program_.app->label_polaczenie->text(), QStringLiteral("Dane pobrane"));
    // The busy pointer must be lifted again, or it would stay over the whole application after the
    // lookup.
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

// Two clicks that must stop before the network: an empty day gives a warning, and 31 February an
// error. The labels and the status from the start-up probe stay as they were.
void WeatherLookupTest::incomplete_or_impossible_date_asks_nothing_of_the_server() {
    server_.script("GET", "/point/daily", Reply::ok(kTwoRecords, "application/json"));
    program_.app->combo_dzien->set_text(QString());
    click_check();
    QCOMPARE(program_.dialogs->messages.size(), 1);
    QCOMPARE(program_.dialogs->messages[0].kind, MessageKind::Warning);
    QCOMPARE(program_.dialogs->messages[0].title, QStringLiteral("Błąd"));
    QCOMPARE(program_.dialogs->messages[0].text,
             QStringLiteral("Wybierz pełną datę oraz miejscowość."));

    // The texts are set directly because the lists would not offer this date: the day list follows
    // the month, and neither June nor February has a 31st.
    program_.app->combo_dzien->set_text(QStringLiteral("31"));
    program_.app->combo_miesiac->set_text(QStringLiteral("Luty"));
    click_check();
    QCOMPARE(program_.dialogs->messages.size(), 2);
    QCOMPARE(program_.dialogs->messages[1].kind, MessageKind::Error);
    QCOMPARE(program_.dialogs->messages[1].title, QStringLiteral("Błąd"));
    QCOMPARE(program_.dialogs->messages[1].text, QStringLiteral("Nieprawidłowa data."));
    QCOMPARE(program_.dialogs->messages[1].parent.data(), program_.app->root);

    // The probe was cleared in init(), so zero means that neither click sent anything.
    QCOMPARE(server_.request_count(), size_t(0));
    QCOMPARE(program_.app->label_polaczenie->text(), QStringLiteral("Połączenie z Meteostat OK"));
    verify_values(placeholders(), false);
    verify_idle_button();
}

// The class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included after it.
QTEST_MAIN(WeatherLookupTest)
#include "test_weather_lookup.moc"
