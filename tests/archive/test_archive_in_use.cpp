// The record archive as a person meets it: lookups and reports that work
// from it once the weather service is gone, and a broken archive that never
// stops the program.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "app/zorva_app.h"
#include "app_harness.h"
#include "archive_fixtures.h"
#include "lists/read_only_combo.h"
#include "normals_fixtures.h"
#include "pdf_reader.h"
#include "settings_dialogs/api_key_dialog.h"
#include "test_server.h"
#include "widgets/label_style.h"

using namespace zorva;
using testworld::CapturedErrors;
using testworld::days_body;
using testworld::ForeignLock;
using testworld::jan;
using testworld::Reply;

class ArchiveInUseTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void lookup_and_report_work_from_the_archive_once_the_service_is_gone();
    void a_broken_archive_never_stops_the_program_data();
    void a_broken_archive_never_stops_the_program();

  private:
    testworld::TestServer server_;
    testworld::RunningProgram program_;
    QTemporaryDir out_;
};

void ArchiveInUseTest::initTestCase() {
    QVERIFY(server_.start());
}

void ArchiveInUseTest::init() {
    server_.clear_script();
    server_.clear_requests();
}

void ArchiveInUseTest::cleanup() {
    program_.stop();
}

void ArchiveInUseTest::lookup_and_report_work_from_the_archive_once_the_service_is_gone() {
    const std::string january = days_body(jan(1), jan(31));
    server_.script("HEAD", "/", Reply::with_status(200));
    server_.script("GET", "/point/daily", Reply::ok(january, "application/json"));
    // The normal too, which the archive keeps and the report offline takes from it.
    server_.script("GET", "/point/normals", Reply::ok(testworld::kNormals, "application/json"));
    QVERIFY(program_.start(server_, QDateTime(QDate(2025, 2, 10), QTime(9, 30))));
    ZorvaApp* app = program_.app.get();

    // Once with the service: a lookup of 5 January and the January report.
    app->combo_rok->pick("2025");
    app->combo_miesiac->pick("Styczeń");
    app->combo_dzien->pick("05");
    QTest::mouseClick(app->btn_sprawdz, Qt::LeftButton);
    QCOMPARE(app->label_polaczenie->text(), QStringLiteral("Dane pobrane"));
    const auto choose_january = [](ZorvaApp* app) {
        app->set_tab("Raporty");
        app->combo_r_od_rok->pick("2025");
        app->combo_r_od_miesiac->pick("Styczeń");
        app->combo_r_od_dzien->pick("01");
        app->combo_r_do_rok->pick("2025");
        app->combo_r_do_miesiac->pick("Styczeń");
        app->combo_r_do_dzien->pick("31");
    };
    choose_january(app);
    const QString online = out_.filePath("online.pdf");
    program_.dialogs->next_file_names = {online};
    QTest::mouseClick(app->btn_generuj, Qt::LeftButton);
    QCOMPARE(program_.dialogs->messages.last().text, "Zapisano raport PDF:\n" + online);

    // Then without it, in a new run some days later.
    program_.clock.reset();
    program_.clock = std::make_unique<ClockOverride>(QDateTime(QDate(2025, 2, 20), QTime(7, 0)));
    program_.env->set("ZORVA_API_HOST", testworld::closed_host());
    QVERIFY(program_.restart());
    app = program_.app.get();
    app->combo_rok->pick("2025");
    app->combo_miesiac->pick("Styczeń");
    app->combo_dzien->pick("05");
    QTest::mouseClick(app->btn_sprawdz, Qt::LeftButton);
    QCOMPARE(app->label_polaczenie->text(),
             QStringLiteral("Brak połączenia — dane z archiwum (pobrane 10-02-2025)"));
    QCOMPARE(text_colour(app->label_polaczenie), QColor("#8a5a00"));
    QCOMPARE(app->labels_temp.at("tmin")->text(), QStringLiteral("Tmin: -2.0°C"));
    QCOMPARE(text_colour(app->labels_temp.at("tmin")), QColor("blue"));

    choose_january(app);
    const QString offline = out_.filePath("offline.pdf");
    program_.dialogs->messages.clear();
    program_.dialogs->next_answers = {true};
    program_.dialogs->next_file_names = {offline};
    QTest::mouseClick(app->btn_generuj, Qt::LeftButton);
    QCOMPARE(program_.dialogs->messages.size(), 2);
    QCOMPARE(program_.dialogs->messages[0].kind, MessageKind::Question);
    QCOMPARE(program_.dialogs->messages[0].text,
             QStringLiteral("Brak połączenia z serwisem pogodowym. Utworzyć raport z archiwum "
                            "lokalnego (dane pobrane 10-02-2025)?"));
    QCOMPARE(program_.dialogs->messages[1].text, "Zapisano raport PDF:\n" + offline);

    // The same report, but for the moment it was made.
    QStringList online_rows;
    QStringList offline_rows;
    for (const testworld::PdfLine& line : testworld::read_pdf_text(online).lines) {
        online_rows << line.text;
    }
    for (const testworld::PdfLine& line : testworld::read_pdf_text(offline).lines) {
        offline_rows << line.text;
    }
    online_rows.replaceInStrings("10-02-2025, godz. 09:30", "20-02-2025, godz. 07:00");
    QCOMPARE(offline_rows, online_rows);
    QVERIFY(offline_rows.contains("31-01-2025 -2.0 3.5 - 0.0 - -"));
    QVERIFY(offline_rows.contains(QStringLiteral("Na tle normy 1991–2020")));

    // And with the service back but no key: nothing is asked, the archive
    // still shows the day and makes the report, and says what is missing.
    program_.env->set("ZORVA_API_HOST", QString::fromStdString(server_.host()));
    program_.env->unset("ZORVA_API_KEY");
    QVERIFY(program_.restart());
    app = program_.app.get();
    QVERIFY(app->api_key_dialog);
    QTest::keyClick(app->api_key_dialog->edit_klucz, Qt::Key_Escape);
    QTRY_VERIFY(app->api_key_dialog == nullptr);
    server_.clear_requests();
    app->combo_rok->pick("2025");
    app->combo_miesiac->pick("Styczeń");
    app->combo_dzien->pick("05");
    QTest::mouseClick(app->btn_sprawdz, Qt::LeftButton);
    QCOMPARE(app->label_polaczenie->text(),
             QStringLiteral("Brak klucza API (Ustawienia → Klucz API…) — dane z archiwum "
                            "(pobrane 10-02-2025)"));
    QCOMPARE(app->labels_temp.at("tmin")->text(), QStringLiteral("Tmin: -2.0°C"));
    choose_january(app);
    const QString keyless = out_.filePath("keyless.pdf");
    program_.dialogs->messages.clear();
    program_.dialogs->next_answers = {true};
    program_.dialogs->next_file_names = {keyless};
    QTest::mouseClick(app->btn_generuj, Qt::LeftButton);
    QCOMPARE(program_.dialogs->messages.size(), 2);
    QCOMPARE(program_.dialogs->messages[0].text,
             QStringLiteral("Brak klucza API (Ustawienia → Klucz API…). Utworzyć raport z "
                            "archiwum lokalnego (dane pobrane 10-02-2025)?"));
    QCOMPARE(program_.dialogs->messages[1].text, "Zapisano raport PDF:\n" + keyless);
    QCOMPARE(server_.request_count(), std::size_t{0});
}

void ArchiveInUseTest::a_broken_archive_never_stops_the_program_data() {
    QTest::addColumn<QString>("trouble");
    QTest::newRow("garbage bytes") << "garbage";
    QTest::newRow("data folder is a file") << "folder is a file";
    QTest::newRow("locked by another program") << "locked";
}

void ArchiveInUseTest::a_broken_archive_never_stops_the_program() {
    QFETCH(QString, trouble);
    server_.script("HEAD", "/", Reply::with_status(200));
    server_.script("GET", "/point/daily",
                   Reply::ok(days_body(jan(1), jan(31)), "application/json"));
    QVERIFY(program_.start(server_, QDateTime(QDate(2025, 2, 10), QTime(9, 30))));
    ZorvaApp& app = *program_.app;
    const QString data_home = program_.env->data_home();
    const QString path = data_home + "/zorva/archiwum.sqlite";
    QVERIFY(path == app.record_archive->location());
    std::optional<ForeignLock> lock;
    if (trouble == "folder is a file") {
        QFile file(data_home + "/zorva");
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(QDir().mkpath(data_home + "/zorva"));
        if (trouble == "garbage") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(5000, '\x5a'));
        } else {
            lock.emplace(path);
            QVERIFY(lock->held());
        }
    }

    CapturedErrors errors;
    app.combo_rok->pick("2025");
    app.combo_miesiac->pick("Styczeń");
    app.combo_dzien->pick("01");
    QTest::mouseClick(app.btn_sprawdz, Qt::LeftButton);
    QCOMPARE(app.label_polaczenie->text(), QStringLiteral("Dane pobrane"));
    QCOMPARE(app.labels_temp.at("tmin")->text(), QStringLiteral("Tmin: -2.0°C"));

    app.set_tab("Raporty");
    app.combo_r_od_rok->pick("2025");
    app.combo_r_od_miesiac->pick("Styczeń");
    app.combo_r_od_dzien->pick("01");
    app.combo_r_do_rok->pick("2025");
    app.combo_r_do_miesiac->pick("Styczeń");
    app.combo_r_do_dzien->pick("31");
    const QString report = out_.filePath(QStringLiteral("broken-%1.pdf").arg(trouble));
    program_.dialogs->next_file_names = {report};
    QTest::mouseClick(app.btn_generuj, Qt::LeftButton);
    QCOMPARE(program_.dialogs->messages.size(), 1);
    QCOMPARE(program_.dialogs->messages[0].text, "Zapisano raport PDF:\n" + report);
    QVERIFY(QFileInfo::exists(report));

    // Offline the failures show as they always did, and no question comes.
    lock.reset();
    app.settings.api_host = testworld::closed_host();
    QTest::mouseClick(app.btn_generuj, Qt::LeftButton);
    QCOMPARE(program_.dialogs->messages.size(), 2);
    QVERIFY(program_.dialogs->messages[1].text.startsWith("Problem z API/połączeniem:\n"));
    app.set_tab("Pogoda");
    QTest::mouseClick(app.btn_sprawdz, Qt::LeftButton);
    QVERIFY(app.label_polaczenie->text().startsWith("Błąd połączenia: "));

    QCOMPARE(errors.lines().size(), 1);
}

QTEST_MAIN(ArchiveInUseTest)
#include "test_archive_in_use.moc"
