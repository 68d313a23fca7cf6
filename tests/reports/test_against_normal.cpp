#include <QFile>
#include <QTest>

#include "app/zorva_app.h"
#include "normals_fixtures.h"
#include "pdf_reader.h"
#include "reports_view_fixture.h"
#include "scripted_dialogs.h"

using namespace zorva;
using testworld::Reply;

// "Na tle normy 1991–2020" in reports made through the reports view against
// the test world, read back from the PDF with poppler.
class AgainstNormalTest : public QObject, testworld::ReportsViewFixture {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void each_month_against_the_normal();
    void normals_from_the_archive_with_the_service_away();
    void no_normals_at_all_data();
    void no_normals_at_all();

  private:
    // 20 January to 10 February 2025.
    void choose_mixed_months() {
        ZorvaApp& app = *program_.app;
        testworld::set_row(app.combo_r_od_dzien, app.combo_r_od_miesiac, app.combo_r_od_rok, "20",
                           "Styczeń", "2025");
        testworld::set_row(app.combo_r_do_dzien, app.combo_r_do_miesiac, app.combo_r_do_rok, "10",
                           "Luty", "2025");
    }
    // Generates the report into `name` (answering yes to a question about
    // the archive) and gives the text of the summary's pages.
    QString generate(const QString& name) {
        const QString path = out_.filePath(name);
        QFile::remove(path);
        program_.dialogs->next_answers = {true};
        program_.dialogs->next_file_names = QStringList{path};
        click_generate();
        if (!QFileInfo::exists(path)) {
            return QStringLiteral("(no report written)");
        }
        const testworld::PdfContents pdf = testworld::read_pdf_text(path);
        const testworld::PdfLine* title = pdf.find(QStringLiteral("Podsumowanie okresu"));
        if (title == nullptr) {
            return QStringLiteral("(no summary)");
        }
        QStringList lines;
        for (const testworld::PdfLine& line : pdf.lines) {
            if (line.page >= title->page && !line.text.startsWith(QStringLiteral("Strona "))) {
                lines << QString(line.text).replace(QChar(0xA0), QLatin1Char(' '));
            }
        }
        return lines.join(QLatin1Char('\n'));
    }
    int normals_requests() const {
        int count = 0;
        for (const testworld::RecordedRequest& request : server_.requests()) {
            count += request.path == "/point/normals" ? 1 : 0;
        }
        return count;
    }
};

namespace {

// The section for the mixed months, worked out by hand from the fixtures:
// January's 11 known means average -1/11 = -0.09 °C against -1.9; its 24 mm
// against 31 mm x 12/31 = 12 mm. February's 10 days at -3.0 °C against -1.0;
// 2.8 mm against 28 mm x 10/28 = 10 mm. The period: a mean of -31/21 =
// -1.48 °C, (11 x 1.809 - 10 x 2.0) / 21 = -0.005 °C from the normal, and
// 26.8 mm against 22 mm.
const char* const kMixedMonthsSection =
    "Na tle normy 1991–2020\n"
    "Okres Temp. śr. [°C] Od normy [°C] Opad [mm] % normy Klasa opadu\n"
    "Styczeń 2025 -0.1 +1.8 24.0 200.0 skrajnie wilgotny\n"
    "niepełny miesiąc: 12 z 31 dni; temperatura – brak danych: 1 dzień\n"
    "Luty 2025 -3.0 -2.0 2.8 28.0 bardzo suchy\n"
    "niepełny miesiąc: 10 z 28 dni\n"
    "Cały okres -1.5 0.0 26.8 121.8 normalny\n"
    "temperatura – brak danych: 1 dzień\n";

}  // namespace

void AgainstNormalTest::initTestCase() {
    QVERIFY(server_.start());
}

void AgainstNormalTest::init() {
    QVERIFY(start_in_reports_view());
    server_.script("GET", "/point/daily", Reply::ok(testworld::mixed_months(), "application/json"));
    server_.script("GET", "/point/normals", Reply::ok(testworld::kNormals, "application/json"));
}

void AgainstNormalTest::cleanup() {
    stop_program();
}

void AgainstNormalTest::each_month_against_the_normal() {
    choose_mixed_months();
    const QString text = generate(QStringLiteral("normy.pdf"));
    QVERIFY2(text.contains(QString::fromUtf8(kMixedMonthsSection)), qPrintable(text));
    // After the summary's own figures, which stay as they were.
    QVERIFY(text.indexOf(QStringLiteral("Suma opadów 26.8 mm")) <
            text.indexOf(QStringLiteral("Na tle normy")));
    QVERIFY(text.contains(QStringLiteral("Klasy opadu wg Kaczorowskiej")));
    QCOMPARE(normals_requests(), 1);

    // The normal does not change: a second report asks the service no more.
    const QString again = generate(QStringLiteral("normy-2.pdf"));
    QVERIFY2(again.contains(QString::fromUtf8(kMixedMonthsSection)), qPrintable(again));
    QCOMPARE(normals_requests(), 1);
}

void AgainstNormalTest::normals_from_the_archive_with_the_service_away() {
    choose_mixed_months();
    QVERIFY(generate(QStringLiteral("z-serwisu.pdf")).contains(QStringLiteral("Na tle normy")));

    program_.app->settings.api_host = testworld::closed_host();
    program_.dialogs->messages.clear();
    const QString text = generate(QStringLiteral("z-archiwum.pdf"));
    // The records came from the archive after the question.
    QCOMPARE(program_.dialogs->messages.at(0).kind, MessageKind::Question);
    QVERIFY2(text.contains(QString::fromUtf8(kMixedMonthsSection)), qPrintable(text));
}

void AgainstNormalTest::no_normals_at_all_data() {
    QTest::addColumn<QString>("trouble");
    QTest::addColumn<QString>("line");
    const QString tail = QStringLiteral(", a archiwum jej nie ma.");
    QTest::newRow("429") << "429" << QStringLiteral("limit zapytań serwisu wyczerpany") + tail;
    QTest::newRow("500") << "500" << QStringLiteral("błąd serwera Meteostat (500)") + tail;
    QTest::newRow("cut-off body") << "cut" << QStringLiteral("brak połączenia") + tail;
    QTest::newRow("404") << "404"
                         << QStringLiteral("serwis pogodowy odrzucił zapytanie o normę (404)") +
                                tail;
    QTest::newRow("unreadable answer")
        << "unreadable"
        << QStringLiteral("nieczytelna odpowiedź serwisu pogodowego o normę") + tail;
    QTest::newRow("no months") << "empty"
                               << QStringLiteral(
                                      "serwis pogodowy nie ma normy dla tej miejscowości.");
    QTest::newRow("no key") << "no key"
                            << QStringLiteral("brak klucza API (Ustawienia → Klucz API…)") + tail;
}

void AgainstNormalTest::no_normals_at_all() {
    QFETCH(QString, trouble);
    QFETCH(QString, line);
    Reply reply = Reply::ok(testworld::kNormals, "application/json");
    if (trouble == QLatin1String("429") || trouble == QLatin1String("500") ||
        trouble == QLatin1String("404")) {
        reply.status = trouble.toInt();
    } else if (trouble == QLatin1String("unreadable")) {
        reply.body = R"({"data":[{"month":1,"tavg":"-1.9"}]})";
    } else if (trouble == QLatin1String("cut")) {
        reply.cut(200);
    } else if (trouble == QLatin1String("empty")) {
        reply.body = R"({"meta":{},"data":[]})";
    }
    server_.script("GET", "/point/normals", reply);
    choose_mixed_months();
    if (trouble == QLatin1String("no key")) {
        // Without a key only what the archive holds is reported: first the
        // records, with the normals failing, then again without the key.
        server_.script("GET", "/point/normals", Reply::with_status(503));
        QVERIFY(generate(QStringLiteral("z-kluczem.pdf")).contains(QStringLiteral("(503)")));
        program_.app->settings.api_key.clear();
        server_.clear_requests();
    }

    const QString text = generate(QStringLiteral("bez-normy.pdf"));
    QVERIFY2(text.contains(QStringLiteral("Bez porównania z normą 1991–2020: ") + line),
             qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("Na tle normy")));
    // The report is made as it was.
    QVERIFY(text.contains(QStringLiteral("Suma opadów 26.8 mm")));
    if (trouble == QLatin1String("no key")) {
        QVERIFY(server_.requests().empty());
    }
}

QTEST_MAIN(AgainstNormalTest)
#include "test_against_normal.moc"
