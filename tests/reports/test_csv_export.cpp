/*
 * Exports weather reports from the running program and compares the files, dialogs and message
 * boxes with exact expected values. One test server lives for the whole run, while the program is
 * started afresh before each test at a fixed time. An export test scripts the server's answer
 * first, then calls export_to, which queues the save dialog's replies, picks the dates and clicks
 * the export button. The outcome is read from the recorded dialog requests, the messages and the
 * written bytes. Two data-driven tests skip that path and call the naming and CSV functions
 * directly.
 */
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/browser.h"
#include "app/zorva_app.h"
#include "app_harness.h"
#include "dialogs/save_file_types.h"
#include "look/resource_paths.h"
#include "report_fixtures.h"
#include "reports/csv_report.h"
#include "reports/export_target.h"
#include "test_server.h"

using namespace zorva;
using testworld::Reply;

namespace {

// Numbers spelt every way the service may spell them, null beside a missing
// member, spacing inside the record, and an answer not in date order.
const std::string kAnswer = R"({"meta":{"source":"test"},"data":[
 {"date":"2025-01-01","tmin":-2,"tmax":12,"tavg":5.0,"prcp":1.50,"wspd":0,"pres":1013.2},
 {"date":"2025-01-02", "tmin" : -0.5 ,"tmax":12.0,"tavg":null,"prcp":0.0,"wspd":10.8,"pres":null},
 {"date":"2025-01-05 00:00:00","tmin":null,"tmax":3.25,"tavg":1.1,"wspd":7.2},
 {"date":"2025-01-04","tmin":1,"tmax":4.5,"tavg":2.7,"prcp":0.3,"wspd":5,"pres":1009.60}
]})";

// These are the bytes expected for kAnswer, from the UTF-8 byte order mark to the last CR LF.
// Digits stay as the service spelt them, with a comma for the decimal point: 1.50 gives 1,50 and
// -2 stays -2. A null and a missing member both leave an empty field, and a time after the date is
// dropped.
const QByteArray kCsv =
    "\xEF\xBB\xBF"
    "Data;Tmin [°C];Tmax [°C];Średnia [°C];Opad [mm];Wiatr [km/h];Ciśnienie [hPa]\r\n"
    "2025-01-01;-2;12;5,0;1,50;0;1013,2\r\n"
    "2025-01-02;-0,5;12,0;;0,0;10,8;\r\n"
    "2025-01-05;;3,25;1,1;;7,2;\r\n"
    "2025-01-04;1;4,5;2,7;0,3;5;1009,60\r\n";

const QString kPdfFilter = QStringLiteral("PDF (*.pdf)");
const QString kCsvFilter = QStringLiteral("CSV (*.csv)");

// A file that is missing or cannot be opened gives an empty array, so the caller's comparison with
// the expected bytes fails.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class CsvExportTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fresh_and_archived_answers_give_the_same_csv();
    void typed_extension_decides_the_type_data();
    void typed_extension_decides_the_type();
    void proposed_name_follows_the_type_data();
    void proposed_name_follows_the_type();
    void outside_text_is_inert_data();
    void outside_text_is_inert();
    void save_dialog_opens_where_the_last_report_went();
    void saved_report_opens_with_one_click();

  private:
    // The file name and filter must be queued before the click, because the save dialog takes them
    // while the click is handled. Messages are cleared here, so a test counts those of its latest
    // export; save_requests keeps growing until a test clears it. An empty path stands for a
    // cancelled dialog.
    void export_to(const QString& path, const QString& filter) {
        program_.dialogs->messages.clear();
        program_.dialogs->next_file_names = QStringList{path};
        program_.dialogs->next_filters = QStringList{filter};
        testworld::choose_january(*program_.app, 1, 5);
        QTest::mouseClick(program_.app->btn_generuj, Qt::LeftButton);
    }

    // Members are destroyed in reverse order, so the program goes before the server it talks to.
    testworld::TestServer server_;
    testworld::RunningProgram program_;
    QTemporaryDir out_;
};

void CsvExportTest::initTestCase() {
    QVERIFY(server_.start());
}

void CsvExportTest::init() {
    server_.clear_script();
    QVERIFY(program_.start(server_, QDateTime(QDate(2025, 3, 5), QTime(14, 7, 31))));
    program_.app->set_tab(QStringLiteral("Raporty"));
    // The folder is shared by all tests, and typed_extension_decides_the_type compares its whole
    // file list, so a file left by an earlier row would make a later one fail.
    for (const QString& name : QDir(out_.path()).entryList(QDir::Files)) {
        QFile::remove(out_.filePath(name));
    }
}

void CsvExportTest::cleanup() {
    program_.stop();
    set_base_path_for_tests(testworld::source_resources());
}

void CsvExportTest::fresh_and_archived_answers_give_the_same_csv() {
    testworld::ScriptedDialogs& boxes = *program_.dialogs;
    server_.script("GET", "/point/daily", Reply::ok(kAnswer, "application/json"));
    const QString fresh = out_.filePath(QStringLiteral("swieze.csv"));
    export_to(fresh, kCsvFilter);

    QCOMPARE(boxes.save_requests.size(), 1);
    QCOMPARE(boxes.save_requests[0].name_filters, QStringList({kPdfFilter, kCsvFilter}));
    QCOMPARE(boxes.messages.size(), 1);
    QCOMPARE(boxes.messages[0].kind, MessageKind::Information);
    QCOMPARE(boxes.messages[0].text, QStringLiteral("Zapisano raport CSV:\n") + fresh);
    QCOMPARE(contents(fresh), kCsv);

    // The service is down now; the archive kept the answer as it came.
    server_.script("GET", "/point/daily", Reply(503, {}, "{}"));
    // Says yes to the question asked after the 503, which lets the export go on with the archived
    // answer. export_to drops the first export's box, so the two messages counted below are this
    // question and the new save notice.
    boxes.next_answers = {true};
    const QString archived = out_.filePath(QStringLiteral("z-archiwum.csv"));
    export_to(archived, kCsvFilter);
    QCOMPARE(boxes.messages.size(), 2);
    QCOMPARE(boxes.messages[0].kind, MessageKind::Question);
    QCOMPARE(boxes.messages[1].text, QStringLiteral("Zapisano raport CSV:\n") + archived);
    // The archive gives its records oldest first, in date order.
    QByteArray in_date_order = kCsv;
    in_date_order.replace("2025-01-05;;3,25;1,1;;7,2;\r\n2025-01-04;1;4,5;2,7;0,3;5;1009,60\r\n",
                          "2025-01-04;1;4,5;2,7;0,3;5;1009,60\r\n2025-01-05;;3,25;1,1;;7,2;\r\n");
    // replace() leaves the bytes alone when it does not find the pattern. This check proves that
    // the two lines did change places, even after someone edits kCsv.
    QVERIFY(in_date_order != kCsv);
    QCOMPARE(contents(archived), in_date_order);
}

// A typed .csv or .pdf ending wins over the selected filter; with no such ending the filter's
// extension is added. For dane.2025 with CSV selected, the unknown ending is kept and the file
// becomes dane.2025.csv. DANE.CSV counts as CSV and keeps its capitals.
void CsvExportTest::typed_extension_decides_the_type_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");   // the type selected in the dialog
    QTest::addColumn<QString>("written");  // file name written, empty: none
    QTest::addColumn<QString>("message");  // start of the one message box

    const QString csv_saved = QStringLiteral("Zapisano raport CSV:\n");
    const QString pdf_saved = QStringLiteral("Zapisano raport PDF:\n");
    QTest::newRow("csv typed, PDF selected") << "dane.csv" << kPdfFilter << "dane.csv" << csv_saved;
    QTest::newRow("pdf typed, CSV selected") << "dane.pdf" << kCsvFilter << "dane.pdf" << pdf_saved;
    QTest::newRow("upper case CSV") << "DANE.CSV" << kPdfFilter << "DANE.CSV" << csv_saved;
    QTest::newRow("no extension, CSV selected") << "dane" << kCsvFilter << "dane.csv" << csv_saved;
    QTest::newRow("no extension, PDF selected") << "dane" << kPdfFilter << "dane.pdf" << pdf_saved;
    QTest::newRow("another extension, CSV selected")
        << "dane.2025" << kCsvFilter << "dane.2025.csv" << csv_saved;
    // The folder "brak" is not there, so the write has to fail, and the empty third column says
    // that no file may appear.
    QTest::newRow("csv into a missing folder") << "brak/dane.csv" << kPdfFilter << ""
                                               << "Nie udało się zapisać CSV:\n";
}

void CsvExportTest::typed_extension_decides_the_type() {
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    QFETCH(QString, message);

    server_.script("GET", "/point/daily", Reply::ok(kAnswer, "application/json"));
    export_to(out_.filePath(typed), filter);

    const auto& boxes = program_.dialogs->messages;
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].text.startsWith(message), qPrintable(boxes[0].text));
    // The button must be usable again after a failed export as well as after a successful one.
    QVERIFY(program_.app->btn_generuj->isEnabled());
    // Hidden files are listed too, so a leftover whose name starts with a dot would also break the
    // comparison.
    const QStringList files = QDir(out_.path()).entryList(QDir::Files | QDir::Hidden);
    if (written.isEmpty()) {
        QVERIFY(files.isEmpty());
        return;
    }
    QCOMPARE(files, QStringList{written});
    QCOMPARE(boxes[0].text, message + out_.filePath(written));
    const QByteArray bytes = contents(out_.filePath(written));
    if (message == QLatin1String("Zapisano raport CSV:\n")) {
        QCOMPARE(bytes, kCsv);
    } else {
        // The PDF branch checks just the file signature, enough to show that content and extension
        // agree.
        QVERIFY(bytes.startsWith("%PDF-"));
    }
}

// The proposed name changes its ending only when that ending belongs to one of the export types.
// So "dane" and "dane.txt" stay as they are here, although an export under the name "dane" does
// get an extension. DANE.PDF is recognised despite its capitals, and the new ending is lower case:
// DANE.csv.
void CsvExportTest::proposed_name_follows_the_type_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("proposed");

    const QString report =
        QStringLiteral("Raport_pogodowy_Maków Mazowiecki_01-01-2025_do_31-01-2025");
    QTest::newRow("to CSV") << report + ".pdf" << kCsvFilter << report + ".csv";
    QTest::newRow("back to PDF") << report + ".csv" << kPdfFilter << report + ".pdf";
    QTest::newRow("same type") << "dane.pdf" << kPdfFilter << "dane.pdf";
    QTest::newRow("typed without extension") << "dane" << kCsvFilter << "dane";
    QTest::newRow("another extension") << "dane.txt" << kCsvFilter << "dane.txt";
    QTest::newRow("upper case") << "DANE.PDF" << kCsvFilter << "DANE.csv";
}

void CsvExportTest::proposed_name_follows_the_type() {
    QFETCH(QString, name);
    QFETCH(QString, selected);
    QFETCH(QString, proposed);
    QCOMPARE(name_for_filter(name, export_filters(), selected), proposed);
}

void CsvExportTest::outside_text_is_inert_data() {
    QTest::addColumn<QByteArray>("record");  // as the service sent it
    QTest::addColumn<QByteArray>("line");    // the CSV line written for it

    // The raw strings use the delimiter j because the JSON itself contains a bracket followed by a
    // quote, which would end a plain raw string. In this row each double quote becomes a space and
    // an apostrophe goes in front of the equals sign.
    QTest::newRow("formula in the date")
        << QByteArray(R"j({"date":"=HYPERLINK(\"http://x\",\"a\")","tmin":-3.5})j")
        << QByteArray("'=HYPERLINK( http://x , a );-3,5;;;;;");
    QTest::newRow("formula starts")
        << QByteArray(
               R"j({"date":"2025-01-01","tmin":"+cmd","tmax":"-x","tavg":"@SUM(A1)","prcp":"=1"})j")
        << QByteArray("2025-01-01;'+cmd;'-x;'@SUM(A1);'=1;;");
    QTest::newRow("tab or carriage return before a formula")
        << QByteArray(R"j({"date":"2025-01-01","tmin":"\t=1+1","tmax":"\r=2"})j")
        << QByteArray("2025-01-01;'=1+1;'=2;;;;");
    // The leading sign alone does not decide: "+1" reads as a number and gets no apostrophe, while
    // "+cmd" above gets one. A number sent as text keeps its point, so "-4.5" stays, whereas the
    // JSON number -12.0 becomes -12,0.
    QTest::newRow("numbers stay numbers, negative ones too")
        << QByteArray(R"j({"date":"2025-01-01","tmin":-12.0,"tmax":-3,"tavg":"-4.5","prcp":"+1"})j")
        << QByteArray("2025-01-01;-12,0;-3;-4.5;+1;;");
    // Controls have to go before the formula check. Otherwise the text starting with U+2066 would
    // hide its equals sign and miss the apostrophe.
    QTest::newRow("bidi and format controls stripped")
        << QByteArray(
               R"j({"date":"\u202e2025-01-01","tmin":"a\u202eb\u200bc","tmax":"\u2066=1\u2069"})j")
        << QByteArray("2025-01-01;abc;'=1;;;;");
}

void CsvExportTest::outside_text_is_inert() {
    QFETCH(QByteArray, record);
    QFETCH(QByteArray, line);
    const QByteArray csv = report_csv({record.toStdString()});
    const QList<QByteArray> lines = csv.split('\n');
    // The count also shows that nothing in the record broke its line in two. Splitting at the line
    // feed leaves the carriage return on each line, hence the one added below.
    QCOMPARE(lines.size(), 3);  // header, the record, the empty rest after the last CR LF
    QCOMPARE(lines[1], line + "\r");
}

void CsvExportTest::save_dialog_opens_where_the_last_report_went() {
    // A person with a documents folder, who has never saved a report.
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Documents")));
    program_.env->set("HOME", home.path());
    program_.env->unset("XDG_DOCUMENTS_DIR");
    // The restarted program runs with the changed environment, so its documents folder is the one
    // under the temporary home.
    QVERIFY(program_.restart());
    program_.app->set_tab(QStringLiteral("Raporty"));
    // This reference is used again after the restart in the loop below, so restart() has to keep
    // the same dialogs object.
    testworld::ScriptedDialogs& boxes = *program_.dialogs;
    server_.script("GET", "/point/daily", Reply::ok(kAnswer, "application/json"));

    QVERIFY(QDir(out_.path()).mkpath(QStringLiteral("raporty")));
    const QString folder = out_.filePath(QStringLiteral("raporty"));
    export_to(folder + QStringLiteral("/styczeń.csv"), kCsvFilter);
    QCOMPARE(boxes.save_requests.size(), 1);
    QCOMPARE(boxes.save_requests[0].folder, home.filePath(QStringLiteral("Documents")));
    QCOMPARE(boxes.save_requests[0].selected_filter, kPdfFilter);
    QVERIFY(boxes.save_requests[0].initial_name.endsWith(QLatin1String(".pdf")));

    // The next dialog, in this run and the next, opens there with CSV chosen
    // and the name proposed as a CSV.
    const QString proposed =
        QStringLiteral("Raport_pogodowy_Maków Mazowiecki_01-01-2025_do_05-01-2025.csv");
    // The first pass asks within the same run, the second after a restart. Since the first pass
    // ends in a cancelled dialog, the second also shows that cancelling leaves the remembered
    // folder and type alone.
    for (const bool restart : {false, true}) {
        if (restart) {
            QVERIFY(program_.restart());
            program_.app->set_tab(QStringLiteral("Raporty"));
        }
        // export_to does not clear the requests, so without this the count and index 0 would refer
        // to an earlier dialog.
        boxes.save_requests.clear();
        export_to(QString(), kCsvFilter);  // cancelled
        QCOMPARE(boxes.save_requests.size(), 1);
        QCOMPARE(boxes.save_requests[0].folder, folder);
        QCOMPARE(boxes.save_requests[0].selected_filter, kCsvFilter);
        QCOMPARE(boxes.save_requests[0].default_suffix, QStringLiteral("csv"));
        QCOMPARE(boxes.save_requests[0].initial_name, proposed);
    }

    // A folder that is gone sends the dialog back to the documents folder.
    QVERIFY(QDir(folder).removeRecursively());
    boxes.save_requests.clear();
    export_to(QString(), kCsvFilter);
    QCOMPARE(boxes.save_requests.size(), 1);
    QCOMPARE(boxes.save_requests[0].folder, home.filePath(QStringLiteral("Documents")));
}

void CsvExportTest::saved_report_opens_with_one_click() {
    QList<QUrl> opened;
    // The function writes into a local list by reference, so it must not stay installed once this
    // test has ended.
    set_browser_for_tests([&opened](const QUrl& url) { opened.append(url); });
    testworld::ScriptedDialogs& boxes = *program_.dialogs;
    server_.script("GET", "/point/daily", Reply::ok(kAnswer, "application/json"));

    // "OK", the default, leaves the file where it is.
    export_to(out_.filePath(QStringLiteral("tylko.csv")), kCsvFilter);
    QCOMPARE(boxes.messages.size(), 1);
    QVERIFY(opened.isEmpty());

    // The CSV filter is passed for both names; the second still becomes a PDF because its typed
    // extension wins. One message per export means that the offer to open the file is part of the
    // save notice, not a second box.
    for (const QString& name : {QStringLiteral("otwarty.csv"), QStringLiteral("otwarty.pdf")}) {
        opened.clear();
        boxes.next_open_answers = {true};
        export_to(out_.filePath(name), kCsvFilter);
        QCOMPARE(boxes.messages.size(), 1);
        QVERIFY(boxes.messages[0].text.endsWith(out_.filePath(name)));
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(out_.filePath(name))});
    }
    set_browser_for_tests({});
}

QTEST_MAIN(CsvExportTest)
#include "test_csv_export.moc"
