/*
 * Checks what the reports view does when the query for January 2025 fails after earlier queries
 * may have filled the local archive. Each data row first generates reports under a pinned clock to
 * fill the archive, then makes the service fail and asks for the whole month. The dialogs recorded
 * on the way show which path was taken: a question and a PDF built from the archive, a question
 * that was declined, or a plain error. The server starts once for the whole run, while the program
 * is started and stopped around each row, and the row with nothing kept relies on no records
 * carrying over from the rows before it.
 */
#include <QFile>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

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

// QObject has to stay the first base, as moc requires. The server, the program and the output
// directory used below come from the fixture.
class ArchivedReportTest : public QObject, testworld::ReportsViewFixture {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void archived_report_stands_in_for_the_service_data();
    void archived_report_stands_in_for_the_service();
};

void ArchivedReportTest::initTestCase() {
    QVERIFY(server_.start());
}

void ArchivedReportTest::init() {
    QVERIFY(start_in_reports_view());
}

void ArchivedReportTest::cleanup() {
    stop_program();
}

void ArchivedReportTest::archived_report_stands_in_for_the_service_data() {
    QTest::addColumn<QString>(
        "before");  // answers while the service could: "first-last@day of March"
    QTest::addColumn<QString>("then");   // how the January report's query fails afterwards
    QTest::addColumn<bool>("yes");       // the answer to the question, if asked
    QTest::addColumn<QString>("asked");  // the fetch date in the question; empty: no question

    QTest::newRow("whole range kept, yes") << "1-31@3"
                                           << "503" << true << "03-03-2025";
    QTest::newRow("whole range kept, no") << "1-31@3"
                                          << "503" << false << "03-03-2025";
    // The newer half is fetched first and the older half second, so the expected 2 March is the
    // earliest fetch date, not the first or last one made in order.
    QTest::newRow("every day kept, oldest fetch named") << "16-31@4;1-15@2"
                                                        << "no server" << true << "02-03-2025";
    QTest::newRow("whole range kept, 429") << "1-31@3"
                                           << "429" << true << "03-03-2025";
    // Days 16 to 31 are absent from the archive, and a partly covered range must give the error
    // without a question.
    QTest::newRow("half the range kept") << "1-15@3"
                                         << "503" << true << "";
    QTest::newRow("nothing kept") << ""
                                  << "no server" << true << "";
    QTest::newRow("whole range kept, 404 is no outage") << "1-31@3"
                                                        << "404" << true << "";
    // The body holds valid records for the whole month, so only the status 500 can keep them out
    // of the archive.
    QTest::newRow("error answer not kept") << "500:1-31@3"
                                           << "503" << true << "";
    QTest::newRow("records of numbers not kept") << "numbers:1-31@3"
                                                 << "503" << true << "";
}

void ArchivedReportTest::archived_report_stands_in_for_the_service() {
    QFETCH(QString, before);
    QFETCH(QString, then);
    QFETCH(bool, yes);
    QFETCH(QString, asked);

    ZorvaApp& app = *program_.app;
    testworld::ScriptedDialogs& boxes = *program_.dialogs;
    // Skipping empty parts makes an empty `before` run no queries at all.
    for (const QString& answer : before.split(';', Qt::SkipEmptyParts)) {
        // Fields are counted from the end because the prefix is optional: "1-31@3" splits into 1,
        // 31, 3 and "500:1-31@3" into 500, 1, 31, 3.
        const QStringList parts = answer.split(QRegularExpression("[:@-]"));
        const int first = parts[parts.size() - 3].toInt();
        const int last = parts[parts.size() - 2].toInt();
        // The old override must be gone before the next is built; assignment alone would construct
        // the new one first and destroy the old one after it.
        program_.clock.reset();
        program_.clock =
            std::make_unique<ClockOverride>(QDateTime(QDate(2025, 3, parts.last().toInt()), {}));
        Reply reply = Reply::ok(january(first, last), "application/json");
        if (parts[0] == "500") {
            reply.status = 500;
        } else if (parts[0] == "numbers") {
            reply.body = R"({"data":[1,2]})";
        }
        server_.script("GET", "/point/daily", reply);
        choose_january(first, last);
        click_generate();  // the save dialog is cancelled
    }
    // Drops the boxes shown while filling the archive, so the indexes and counts below cover the
    // last report only.
    boxes.messages.clear();
    boxes.save_requests.clear();

    if (then == QLatin1String("no server")) {
        app.settings.api_host = testworld::closed_host();
    } else {
        server_.script("GET", "/point/daily", Reply(then.toInt(), {}, kJanuary));
    }
    choose_january();
    const QString path = out_.filePath(QStringLiteral("z-archiwum.pdf"));
    // Every row uses this file name, and a leftover PDF would spoil the check that declining
    // writes nothing.
    QFile::remove(path);
    boxes.next_answers = {yes};
    boxes.next_file_names = QStringList{path};
    QList<bool> busy_while_open;
    // Samples the button each time a box opens: it must be disabled for as long as the report is
    // under way.
    boxes.on_show = [&] { busy_while_open << !app.btn_generuj->isEnabled(); };

    click_generate();

    QVERIFY(!busy_while_open.contains(false));
    QVERIFY(app.btn_generuj->isEnabled());
    if (asked.isEmpty()) {
        QCOMPARE(boxes.messages.size(), 1);
        QCOMPARE(boxes.messages[0].kind, MessageKind::Error);
        QVERIFY(boxes.messages[0].text.startsWith(QStringLiteral("Problem z API/połączeniem:\n")));
        QVERIFY(boxes.save_requests.isEmpty());
        return;
    }
    const auto& question = boxes.messages.at(0);
    QCOMPARE(question.kind, MessageKind::Question);
    QCOMPARE(question.title, QStringLiteral("Raport"));
    const QString cause =
        then == QLatin1String("429")   ? QStringLiteral("Limit zapytań serwisu wyczerpany")
        : then == QLatin1String("503") ? QStringLiteral("Błąd serwera Meteostat (503)")
                                       : QStringLiteral("Brak połączenia z serwisem pogodowym");
    QCOMPARE(
        question.text,
        cause +
            QStringLiteral(". Utworzyć raport z archiwum lokalnego (dane pobrane %1)?").arg(asked));
    QCOMPARE(question.parent.data(), app.root);
    if (!yes) {
        QCOMPARE(boxes.messages.size(), 1);
        QVERIFY(boxes.save_requests.isEmpty());
        QVERIFY(!QFileInfo::exists(path));
        return;
    }
    QCOMPARE(boxes.save_requests.size(), 1);
    QCOMPARE(boxes.save_requests[0].initial_name,
             QStringLiteral("Raport_pogodowy_Maków Mazowiecki_01-01-2025_do_31-01-2025.pdf"));
    QCOMPARE(boxes.messages.size(), 2);
    QCOMPARE(boxes.messages[1].text, QStringLiteral("Zapisano raport PDF:\n") + path);
    const testworld::PdfContents pdf = testworld::read_pdf_text(path);
    QVERIFY(pdf.find(QStringLiteral("Maków Mazowiecki | 01-01-2025 – 31-01-2025")));
    const QString text = pdf.all_text();
    const qsizetype first_row =
        text.indexOf(QStringLiteral("01-01-2025 -2.0 3.5 - 0.0 210.0 1009.6"));
    const qsizetype last_row =
        text.indexOf(QStringLiteral("31-01-2025 -2.0 3.5 - 0.0 210.0 1009.6"));
    QVERIFY(first_row >= 0);
    QVERIFY2(last_row > first_row, "oldest first");
    // All days share the same values, so 31 matches mean one row for each day of January.
    QCOMPARE(text.count(QStringLiteral("-2.0 3.5 - 0.0 210.0 1009.6")), 31);
}

QTEST_MAIN(ArchivedReportTest)
#include "test_archived_report.moc"
