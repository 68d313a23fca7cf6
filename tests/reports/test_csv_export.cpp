#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/resource_paths.h"
#include "app/save_file_types.h"
#include "app/zorva_app.h"
#include "app_harness.h"
#include "report_fixtures.h"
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

const QByteArray kCsv =
    "\xEF\xBB\xBF"
    "Data;Tmin [°C];Tmax [°C];Średnia [°C];Opad [mm];Wiatr [km/h];Ciśnienie [hPa]\r\n"
    "2025-01-01;-2;12;5,0;1,50;0;1013,2\r\n"
    "2025-01-02;-0,5;12,0;;0,0;10,8;\r\n"
    "2025-01-05;;3,25;1,1;;7,2;\r\n"
    "2025-01-04;1;4,5;2,7;0,3;5;1009,60\r\n";

const QString kPdfFilter = QStringLiteral("PDF (*.pdf)");
const QString kCsvFilter = QStringLiteral("CSV (*.csv)");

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

  private:
    void export_to(const QString& path, const QString& filter) {
        program_.dialogs->messages.clear();
        program_.dialogs->next_file_names = QStringList{path};
        program_.dialogs->next_filters = QStringList{filter};
        testworld::choose_january(*program_.app, 1, 5);
        QTest::mouseClick(program_.app->btn_generuj, Qt::LeftButton);
    }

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
    QVERIFY(in_date_order != kCsv);
    QCOMPARE(contents(archived), in_date_order);
}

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
    QVERIFY(program_.app->btn_generuj->isEnabled());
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
        QVERIFY(bytes.startsWith("%PDF-"));
    }
}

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

QTEST_MAIN(CsvExportTest)
#include "test_csv_export.moc"
