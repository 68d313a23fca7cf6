/*
 * Exports the weather report with one click in the running program and checks what follows: the
 * requests at the test server, the save dialog, the message box, the files in a folder and the
 * text of the PDF. The fixture supplies the server, the program and the folder; the server starts
 * once, while the program is started and stopped around each test and each data row. A test
 * scripts the server's answer and the dialog's file name first and clicks afterwards, because the
 * export uses both during the click.
 */
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/zorva_app.h"
#include "app_harness.h"
#include "lists/read_only_combo.h"
#include "look/resource_paths.h"
#include "pdf_reader.h"
#include "report_fixtures.h"
#include "reports_view_fixture.h"
#include "rules/clock.h"
#include "test_server.h"

using namespace std::chrono_literals;
using namespace zorva;
using testworld::january;
using testworld::kJanuary;
using testworld::Reply;
using testworld::set_row;

// QObject has to be the first base, as moc requires. Qt Test runs the slots in the order they
// stand here and pairs a slot ending in _data with the test of the same name.
class ReportExportTest : public QObject, testworld::ReportsViewFixture {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void reports_view_starts_with_31_days();
    void export_outcome_data();
    void export_outcome();
    void busy_button_is_drawn_during_the_wait();
    void failed_export_leaves_an_existing_file_unchanged();
};

void ReportExportTest::initTestCase() {
    QVERIFY(server_.start());
}

void ReportExportTest::init() {
    QVERIFY(start_in_reports_view());
}

// Runs after a failed check too. QVERIFY and QCOMPARE return from the test at once, so stopping
// the program at the end of a test body would be skipped.
void ReportExportTest::cleanup() {
    stop_program();
}

// Both ends count: 3 to 28 February is 26 days and 1 to 5 March is 5, which makes 31. The click
// then shows that these texts reach the query as ISO dates.
void ReportExportTest::reports_view_starts_with_31_days() {
    ZorvaApp& app = *program_.app;
    QCOMPARE(app.combo_r_miasto->text(), QStringLiteral("Maków Mazowiecki"));
    QCOMPARE(app.combo_r_od_dzien->text(), QStringLiteral("03"));
    QCOMPARE(app.combo_r_od_miesiac->text(), QStringLiteral("Luty"));
    QCOMPARE(app.combo_r_od_rok->text(), QStringLiteral("2025"));
    QCOMPARE(app.combo_r_do_dzien->text(), QStringLiteral("05"));
    QCOMPARE(app.combo_r_do_miesiac->text(), QStringLiteral("Marzec"));
    QCOMPARE(app.btn_generuj->text(), QStringLiteral("GENERUJ RAPORT PDF"));

    server_.script("GET", "/point/daily", Reply::ok(R"({"data":[]})", "application/json"));
    click_generate();
    QCOMPARE(server_.requests().at(0).query,
             std::string("lat=52.8661&lon=21.0998&start=2025-02-03&end=2025-03-05&units=metric"));
}

// The two counts tell how far an export got. 0 requests and 0 dialogs: the date checks stopped it,
// or no server was there. 1 and 0: the reply to the range query did. 1 and 1: the dialog or the
// fonts did. 2 and 1: the PDF got as far as its layout.
void ReportExportTest::export_outcome_data() {
    QTest::addColumn<QString>("setup");  // what the case changes before the export
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("answer");  // file name given to the dialog, empty: cancel
    // The range query, and the place's normal for a PDF that gets as far as its layout.
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<QString>("title");  // of the one message box, empty: none
    QTest::addColumn<QString>("text");   // its text, or its start when it ends with "\n"
    QTest::addColumn<bool>("written");

    const QString saved = QStringLiteral("raport.pdf");
    const QString api = QStringLiteral("Problem z API/połączeniem:\n");
    const QString not_saved = QStringLiteral("Nie udało się zapisać PDF:\n");
    // choose_january ends the range at 31 January 2025; changing the month alone to Luty gives 31
    // February, which no calendar has.
    QTest::newRow("impossible date") << "31 Luty" << 200 << saved << 0 << 0 << "Błąd"
                                     << "Nieprawidłowy zakres dat." << false;
    QTest::newRow("from after to") << "reversed" << 200 << saved << 0 << 0 << "Błąd"
                                   << "Data Od nie może być późniejsza niż Do." << false;
    QTest::newRow("no records") << "empty" << 200 << saved << 1 << 0 << "Raport"
                                << "Brak danych dla wybranego zakresu." << false;
    QTest::newRow("cancelled") << "" << 200 << "" << 1 << 1 << ""
                               << "" << false;
    QTest::newRow("bold font missing") << "no bold" << 200 << saved << 1 << 1 << "Brak czcionek"
                                       << "Brak plików czcionek Unicode:\n"
                                       << false;
    // The missing-font message names the regular and bold files; a missing italic one surfaces
    // later, as a failure to save.
    QTest::newRow("italic font missing")
        << "no italic" << 200 << saved << 1 << 1 << "Błąd" << not_saved << false;
    QTest::newRow("error status") << "" << 503 << saved << 1 << 0 << "Błąd" << api << false;
    for (const int refused : {401, 403}) {
        QTest::newRow(qPrintable(QStringLiteral("key refused, %1").arg(refused)))
            << "" << refused << saved << 1 << 0 << "Błąd"
            << api + QStringLiteral(
                         "Błąd API: %1 — nieprawidłowy klucz API "
                         "(Ustawienia → Klucz API…)")
                         .arg(refused)
            << false;
    }
    // The request goes to a closed host, so the test server counts none although the export did
    // try.
    QTest::newRow("no server") << "no server" << 200 << saved << 0 << 0 << "Błąd" << api << false;
    // The list is valid JSON and not empty, so it passes the check for no records and fails while
    // the report is composed.
    QTest::newRow("records of numbers")
        << "numbers" << 200 << saved << 2 << 1 << "Błąd" << not_saved << false;
    QTest::newRow("folder is a file")
        << "" << 200 << "plik.txt/raport.pdf" << 2 << 1 << "Błąd" << not_saved << false;
    QTest::newRow("missing folder")
        << "" << 200 << "brak/raport.pdf" << 2 << 1 << "Błąd" << not_saved << false;
    QTest::newRow("saved") << "" << 200 << saved << 2 << 1 << "Raport"
                           << "Zapisano raport PDF:\n"
                           << true;
}

void ReportExportTest::export_outcome() {
    QFETCH(QString, setup);
    QFETCH(int, status);
    QFETCH(QString, answer);
    QFETCH(int, requests);
    QFETCH(int, dialogs);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(bool, written);

    ZorvaApp& app = *program_.app;
    testworld::ScriptedDialogs& boxes = *program_.dialogs;
    choose_january();
    std::string body = kJanuary;
    // Declared outside the branch that fills it, because the folder is deleted together with this
    // object and the export still has to read its fonts during the click.
    QTemporaryDir resources;
    if (setup == QLatin1String("31 Luty")) {
        app.combo_r_do_miesiac->set_text(QStringLiteral("Luty"));
    } else if (setup == QLatin1String("reversed")) {
        set_row(app.combo_r_od_dzien, app.combo_r_od_miesiac, app.combo_r_od_rok, "01", "Luty",
                "2025");
    } else if (setup == QLatin1String("empty")) {
        body = R"({"data":null})";
    } else if (setup == QLatin1String("numbers")) {
        body = R"({"data":[1,2]})";
    } else if (setup == QLatin1String("no server")) {
        // This case has to be matched before the "no " prefix below, which would catch it too.
        app.settings.api_host = testworld::closed_host();
    } else if (setup.startsWith(QLatin1String("no "))) {
        const QDir folder(resources.path());
        QVERIFY(folder.mkpath(QStringLiteral("fonts")));
        const QStringList fonts = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf",
                                   "DejaVuSans-Oblique.ttf"};
        for (const QString& font : fonts) {
            if ((setup == QLatin1String("no bold") && font.contains(QLatin1String("Bold"))) ||
                (setup == QLatin1String("no italic") && font.contains(QLatin1String("Oblique")))) {
                continue;
            }
            QVERIFY(QFile::copy(testworld::source_resources() + QStringLiteral("/fonts/") + font,
                                folder.filePath(QStringLiteral("fonts/") + font)));
        }
        set_base_path_for_tests(resources.path());
    }
    server_.script("GET", "/point/daily",
                   Reply{status, {{"Content-Type", "application/json"}}, body});

    // Serves twice: as the regular file that "plik.txt/raport.pdf" takes for a folder, and as the
    // one file expected in the folder after a failed export.
    QFile blocker(out_.filePath(QStringLiteral("plik.txt")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = answer.isEmpty() ? QString() : out_.filePath(answer);
    QFile::remove(path);
    boxes.next_file_names = QStringList{path};
    QList<bool> busy_while_open;
    // The state is stored and compared after the click, since a failing QCOMPARE in here would
    // return only from the lambda.
    boxes.on_show = [&] { busy_while_open << !app.btn_generuj->isEnabled(); };

    click_generate();

    QCOMPARE(static_cast<int>(server_.request_count()), requests);
    QCOMPARE(static_cast<int>(boxes.save_requests.size()), dialogs);
    if (dialogs > 0) {
        const SaveFileRequest& request = boxes.save_requests[0];
        QCOMPARE(request.initial_name,
                 QStringLiteral("Raport_pogodowy_Maków Mazowiecki_01-01-2025_do_31-01-2025.pdf"));
        QCOMPARE(request.name_filters,
                 QStringList({QStringLiteral("PDF (*.pdf)"), QStringLiteral("CSV (*.csv)")}));
        QCOMPARE(request.default_suffix, QStringLiteral("pdf"));
        QCOMPARE(request.parent, app.root);
    }
    if (title.isEmpty()) {
        QVERIFY(boxes.messages.isEmpty());
    } else {
        QCOMPARE(boxes.messages.size(), 1);
        const auto& box = boxes.messages[0];
        QCOMPARE(box.title, title);
        if (text.endsWith(QLatin1Char('\n'))) {
            QVERIFY2(box.text.startsWith(text) && box.text.size() > text.size(),
                     qPrintable(box.text));
        } else {
            QCOMPARE(box.text, text);
        }
        QCOMPARE(box.parent.data(), app.root);
    }
    // Boxes shown after the request keep the button busy; checks before it never touch it.
    for (bool busy : busy_while_open) {
        // With no server the count stays 0 although the request was under way, so that row has to
        // be named.
        QCOMPARE(busy, requests > 0 || setup == QLatin1String("no server"));
    }
    QVERIFY(app.btn_generuj->isEnabled());
    QCOMPARE(app.btn_generuj->text(), QStringLiteral("GENERUJ RAPORT PDF"));
    if (!path.isEmpty()) {
        QCOMPARE(QFileInfo::exists(path), written);
    }
    QCOMPARE(QDir(out_.path()).entryList(QDir::Files).size(), written ? 2 : 1);

    if (setup == QLatin1String("no bold")) {
        const QString fonts = resources.path() + QStringLiteral("/fonts/");
        // arg replaces both %1 marks with the folder. The message lists the regular font as well,
        // although this row leaves out just the bold one.
        QCOMPARE(boxes.messages[0].text,
                 QStringLiteral("Brak plików czcionek Unicode:\n%1DejaVuSans.ttf\n"
                                "%1DejaVuSans-Bold.ttf\n\nDodaj je do folderu 'fonts' obok "
                                "aplikacji.")
                     .arg(fonts));
        QCOMPARE(boxes.messages[0].kind, MessageKind::Error);
    }
    if (written) {
        QCOMPARE(boxes.messages[0].text, QStringLiteral("Zapisano raport PDF:\n") + path);
        QCOMPARE(server_.requests().at(0).query,
                 std::string("lat=52.8661&lon=21.0998&start=2025-01-01&end=2025-01-31"
                             "&units=metric"));
        QVERIFY(testworld::pdf_structure_ok(path));
        const testworld::PdfContents pdf = testworld::read_pdf_text(path);
        // The table page, the period's summary, then the chart page.
        QCOMPARE(pdf.pages, 3);
        QVERIFY(pdf.find(QStringLiteral("Podsumowanie okresu"), 2));
        QVERIFY(pdf.find(QStringLiteral("Maków Mazowiecki | 01-01-2025 – 31-01-2025")));
        // So exact a time can match only while the program runs on a set clock, here on 5 March
        // 2025, the day that also ends the default range.
        QVERIFY(
            pdf.find(QStringLiteral("Strona 1 z 3 Wygenerowano: 05-03-2025, godz. 14:07 na "
                                    "podstawie danych z Meteostat.")));
        QVERIFY(pdf.find(QStringLiteral("Wersja aplikacji: 2.4")));
        QVERIFY(pdf.find(QStringLiteral("31-01-2025 -2.0 3.5 - 0.0 210.0 1009.6")));
    }
}

// The reply takes 400 ms and the timer is due at 150 ms, in the middle of the wait. It can fire
// then only if the export keeps the event loop running, which is also what lets the busy button be
// painted.
void ReportExportTest::busy_button_is_drawn_during_the_wait() {
    choose_january();
    server_.script("GET", "/point/daily", Reply::ok(R"({"data":[]})").delayed(400ms));
    QString seen_text;
    // Starts as true, so that a timer that never fired fails the test instead of passing it.
    bool seen_enabled = true;
    QTimer::singleShot(150, program_.app->root, [&] {
        seen_text = program_.app->btn_generuj->text();
        seen_enabled = program_.app->btn_generuj->isEnabled();
    });
    click_generate();
    QCOMPARE(seen_text, QStringLiteral("GENERUJĘ..."));
    QVERIFY(!seen_enabled);
    QCOMPARE(program_.app->btn_generuj->text(), QStringLiteral("GENERUJ RAPORT PDF"));
}

// Names a file that already exists and makes the export fail: the old content must survive byte
// for byte.
void ReportExportTest::failed_export_leaves_an_existing_file_unchanged() {
    choose_january();
    // The last record is no record: composing fails after most of the report is drawn.
    std::string body = kJanuary;
    // rfind picks the end of the outer list: "...}]}" becomes "...},7]}", which is still valid
    // JSON but has a number as its last record.
    body.replace(body.rfind("]}"), 2, ",7]}");
    server_.script("GET", "/point/daily", Reply::ok(body, "application/json"));
    const QString path = out_.filePath(QStringLiteral("existing.pdf"));
    QFile existing(path);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("%PDF-1.4 an older report\n");
    existing.close();
    program_.dialogs->next_file_names = QStringList{path};

    click_generate();

    QCOMPARE(program_.dialogs->messages.size(), 1);
    QVERIFY(program_.dialogs->messages[0].text.startsWith(
        QStringLiteral("Nie udało się zapisać PDF:\n")));
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("%PDF-1.4 an older report\n"));
    // No half-written copy is left beside it either.
    QCOMPARE(QDir(out_.path()).entryList({QStringLiteral("existing*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("existing.pdf")});
}

// A Q_OBJECT class defined in a .cpp needs its moc output included in that same file, after the
// class.
QTEST_MAIN(ReportExportTest)
#include "test_report_export.moc"
