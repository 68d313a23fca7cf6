#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "app_harness.h"
#include "look/resource_paths.h"
#include "pdf_reader.h"
#include "reports/chart_page.h"
#include "reports/pdf_report.h"
#include "reports/report_document.h"

using namespace zorva;
using testworld::PdfContents;
using testworld::PdfLine;

namespace {

double tenths(double value) {
    return std::round(value * 10) / 10;
}

// `count` days from `first` shaped like a real year: cold winters, warm
// summers, day-to-day wobble, rain on some days, and a week without a mean
// temperature from day `mean_gap` on.
std::vector<nlohmann::json> days(QDate first, int count, int mean_gap = -1) {
    std::vector<nlohmann::json> records;
    for (int i = 0; i < count; ++i) {
        const QDate day = first.addDays(i);
        const double season = -std::cos(2 * M_PI * (day.dayOfYear() - 15) / 365.25);
        const double mean = 8 + 11 * season + 3 * std::sin(i * 1.7) + 2 * std::sin(i * 0.45);
        const bool gap = mean_gap >= 0 && i >= mean_gap && i < mean_gap + 7;
        const bool rain = std::fmod(i * 7.3, 11) > 6;
        records.push_back({{"date", day.toString(Qt::ISODate).toStdString()},
                           {"tmin", tenths(mean - 4 - 2 * std::abs(std::sin(i * 0.9)))},
                           {"tmax", tenths(mean + 5 + 2 * std::abs(std::cos(i * 1.3)))},
                           {"tavg", gap ? nlohmann::json(nullptr) : nlohmann::json(tenths(mean))},
                           {"prcp", rain ? tenths(0.5 + std::fmod(i * 3.7, 9)) : 0.0},
                           {"wspd", 12.0},
                           {"pres", 1009.6}});
    }
    return records;
}

// Records with dates and nothing else known: null, or the member left out.
std::vector<nlohmann::json> unknown_days(int count) {
    std::vector<nlohmann::json> records;
    for (int i = 0; i < count; ++i) {
        nlohmann::json record = {
            {"date", QDate(2025, 1, 1).addDays(i).toString(Qt::ISODate).toStdString()}};
        if (i % 2 == 0) {
            record.update(
                {{"tmin", nullptr}, {"tmax", nullptr}, {"tavg", nullptr}, {"prcp", nullptr}});
        }
        records.push_back(record);
    }
    return records;
}

// Writes the report's table and disclaimer under a fixed page frame, as the
// export lays them out, and the chart page when asked (no summary page).
void write_report(const std::vector<nlohmann::json>& records, const QString& path, bool charts,
                  const ClimateNormals* normals = nullptr) {
    PDFReport pdf(report_logo_path(), QString());
    set_report_page_frame(pdf, {QStringLiteral("Różan"), QDate(2025, 1, 1), QDate(2025, 1, 31),
                                QDateTime(QDate(2025, 3, 5), QTime(14, 7))});
    register_report_fonts(pdf, report_fonts());
    pdf.add_page();
    add_report_table(pdf, records);
    add_report_disclaimer(pdf);
    if (charts) {
        add_chart_page(pdf, records, normals);
    }
    pdf.output(path);
}

// A page's lines with the page count of "Strona n z N" left out.
QStringList page_texts(const PdfContents& pdf, int page) {
    static const QRegularExpression count(QStringLiteral("^(Strona \\d+) z \\d+"));
    QStringList texts;
    for (const PdfLine& line : pdf.page_lines(page)) {
        texts << QString(line.text).replace(count, QStringLiteral("\\1"));
    }
    return texts;
}

// How many pixels of a column band of `image` are close to `colour`.
int pixels_like(const QImage& image, const QRectF& band_mm, const QColor& colour, double dpi) {
    const double scale = dpi / 25.4;
    int found = 0;
    for (int y = int(band_mm.top() * scale); y < int(band_mm.bottom() * scale); ++y) {
        for (int x = int(band_mm.left() * scale); x < int(band_mm.right() * scale); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
                    std::abs(pixel.blue() - colour.blue()) <
                60) {
                ++found;
            }
        }
    }
    return found;
}

const QColor kMean(0xb3, 0x5c, 0x00);
const QColor kRain(0x2b, 0x7a, 0x0b);
const QColor kNormal(0x4b, 0x00, 0x82);

// A normal with the same mean and total every month, but none for July.
ClimateNormals level_normals(double tavg, double prcp) {
    ClimateNormals normals;
    for (int month = 1; month <= 12; ++month) {
        if (month != 7) {
            MonthNormal normal;
            normal.tavg = tavg;
            normal.prcp = prcp;
            normals.months[static_cast<std::size_t>(month - 1)] = normal;
        }
    }
    return normals;
}

}  // namespace

class ChartPageTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void chart_page_ends_the_report_data();
    void chart_page_ends_the_report();
    void table_pages_stay_as_they_were();
    void missing_means_leave_a_gap_in_the_line();
    void normal_on_the_charts_data();
    void normal_on_the_charts();

  private:
    QTemporaryDir out_;
};

void ChartPageTest::init() {
    set_base_path_for_tests(testworld::source_resources());
}

void ChartPageTest::cleanup() {
    set_base_path_for_tests(QString());
}

void ChartPageTest::chart_page_ends_the_report_data() {
    QTest::addColumn<QDate>("first");
    QTest::addColumn<int>("count");  // days; 0: 31 days with nothing known
    QTest::addColumn<QString>("note");
    QTest::addColumn<QStringList>("ticks");  // date tick texts under each chart
    QTest::addColumn<int>("no_data");        // charts saying "brak danych"

    QTest::newRow("31 days") << QDate(2025, 1, 1) << 31 << "Wartości dzienne"
                             << QStringList{"01-01", "06-01", "31-01", "2025"} << 0;
    QTest::newRow("a single day") << QDate(2025, 1, 1) << 1 << "Wartości dzienne"
                                  << QStringList{"01-01", "2025"} << 0;
    QTest::newRow("half a year") << QDate(2024, 10, 1) << 182
                                 << "Wartości zgrupowane: tygodnie (Tmin najniższa, Tmax "
                                    "najwyższa, średnia ze średnich)"
                                 << QStringList{"paź", "sty", "2024", "2025"} << 0;
    QTest::newRow("10 years") << QDate(2015, 1, 1) << 3653
                              << "Wartości zgrupowane: miesiące (Tmin najniższa, Tmax najwyższa, "
                                 "średnia ze średnich)"
                              << QStringList{"2015", "2020", "2024"} << 0;
    QTest::newRow("nothing known")
        << QDate(2025, 1, 1) << 0 << "Wartości dzienne" << QStringList{"01-01", "31-01"} << 2;
}

void ChartPageTest::chart_page_ends_the_report() {
    QFETCH(QDate, first);
    QFETCH(int, count);
    QFETCH(QString, note);
    QFETCH(QStringList, ticks);
    QFETCH(int, no_data);

    const QString path = out_.filePath(QStringLiteral("raport.pdf"));
    write_report(count > 0 ? days(first, count) : unknown_days(31), path, true);
    QVERIFY(testworld::pdf_structure_ok(path));
    // Where the README's picture comes from: the reports kept for a look.
    const QString keep = qEnvironmentVariable("ZORVA_KEEP_CHART_PAGES");
    if (!keep.isEmpty()) {
        const QString kept =
            QDir(keep).filePath(QString::fromUtf8(QTest::currentDataTag()) + ".pdf");
        QFile::remove(kept);
        QVERIFY(QFile::copy(path, kept));
    }
    const PdfContents pdf = testworld::read_pdf_text(path);
    const int last = pdf.pages;

    // The table and the disclaimer come first, untouched; the charts close the report.
    QVERIFY(pdf.find(QStringLiteral("Data Temp. min. [°C]"), 1));
    QVERIFY(!pdf.find(QStringLiteral("Temperatura [°C]"), last - 1));
    const PdfLine* temperature = pdf.find(QStringLiteral("Temperatura [°C]"), last);
    const PdfLine* precipitation = pdf.find(QStringLiteral("Opad [mm]"), last);
    QVERIFY(temperature && precipitation);
    QVERIFY(temperature->box.bottom() < precipitation->box.top());
    // Each chart says how its points were gathered, beside its title.
    const QString rain_note =
        note == QStringLiteral("Wartości dzienne")
            ? note
            : note.left(note.indexOf(QLatin1Char('('))) + QStringLiteral("(suma opadu)");
    // The reader may take the smaller text into the title's row or give it one of its own.
    const auto beside = [&](const PdfLine* title, const QString& text) {
        if (title->text.endsWith(QLatin1Char(' ') + text)) {
            return true;
        }
        for (const PdfLine& line : pdf.page_lines(last)) {
            if (line.text == text && std::abs(line.box.bottom() - title->box.bottom()) < 1.5 &&
                line.box.left() > title->box.right()) {
                return true;
            }
        }
        return false;
    };
    QVERIFY2(beside(temperature, note), qPrintable(temperature->text));
    QVERIFY2(beside(precipitation, rain_note), qPrintable(precipitation->text));
    // Same header and footer as every page.
    QVERIFY(pdf.find(QStringLiteral("Raport pogodowy"), last));
    QVERIFY(pdf.find(QStringLiteral("Różan | 01-01-2025 – 31-01-2025"), last));
    const QStringList last_lines = [&] {
        QStringList texts;
        for (const PdfLine& line : pdf.page_lines(last)) {
            texts << line.text;
        }
        return texts;
    }();
    QVERIFY2(last_lines.join(QLatin1Char('\n'))
                 .contains(QStringLiteral(
                     "Wygenerowano: 05-03-2025, godz. 14:07 na podstawie danych z Meteostat.")),
             qPrintable(last_lines.join(QLatin1Char('\n'))));
    QVERIFY(pdf.find(QStringLiteral("Strona %1 z %1").arg(last), last));

    const QString words = [&] {
        QStringList texts;
        for (const PdfLine& line : pdf.page_lines(last)) {
            texts << line.text;
        }
        return texts.join(QLatin1Char(' ')).split(QLatin1Char(' ')).join(QLatin1Char('|'));
    }();
    for (const QString& tick : ticks) {
        QVERIFY2(words.contains(QLatin1Char('|') + tick + QLatin1Char('|')), qPrintable(tick));
    }
    QCOMPARE(static_cast<int>(words.count(QStringLiteral("brak|danych"))), no_data);
    // Every text is real text in the embedded report faces.
    for (const testworld::PdfFont& font : testworld::read_pdf_fonts(path)) {
        QVERIFY2(font.embedded && font.name.contains(QLatin1String("DejaVuSans")),
                 qPrintable(font.name));
    }
    // Texts stay on the page, between its margins.
    for (const PdfLine& line : pdf.page_lines(last)) {
        QVERIFY2(line.box.left() >= 9.9 && line.box.right() <= 200.1, qPrintable(line.text));
    }
}

void ChartPageTest::table_pages_stay_as_they_were() {
    for (const int count : {31, 83, 3653}) {
        const QString plain = out_.filePath(QStringLiteral("bez.pdf"));
        const QString charted = out_.filePath(QStringLiteral("z.pdf"));
        write_report(days(QDate(2015, 1, 1), count), plain, false);
        write_report(days(QDate(2015, 1, 1), count), charted, true);
        const PdfContents before = testworld::read_pdf_text(plain);
        const PdfContents after = testworld::read_pdf_text(charted);
        QCOMPARE(after.pages, before.pages + 1);
        for (int page = 1; page <= before.pages; ++page) {
            QCOMPARE(page_texts(after, page), page_texts(before, page));
        }
        const PdfLine* footer = after.find(QStringLiteral("Strona 1 z"), 1);
        QVERIFY(footer &&
                footer->text.startsWith(QStringLiteral("Strona 1 z %1 ").arg(after.pages)));
    }
}

void ChartPageTest::missing_means_leave_a_gap_in_the_line() {
    // 28 days; the mean is missing on days 10 to 16 (counted from 0).
    const QString path = out_.filePath(QStringLiteral("luka.pdf"));
    write_report(days(QDate(2025, 2, 1), 28, 10), path, true);
    const int dpi = 100;
    const QImage page = testworld::render_pdf_page(path, 2, dpi);
    QVERIFY(!page.isNull());
    // The plots run from x 24 to 196 mm; one day is 172 / 28 mm wide.
    const double day = 172.0 / 28;
    const auto days_band = [&](double from, double to, double top, double bottom) {
        return QRectF(QPointF(24 + from * day, top), QPointF(24 + to * day, bottom));
    };
    QVERIFY(pixels_like(page, days_band(1, 9, 40, 128), kMean, dpi) > 50);
    QCOMPARE(pixels_like(page, days_band(10.6, 16.4, 40, 128), kMean, dpi), 0);
    QVERIFY(pixels_like(page, days_band(17.6, 27, 40, 128), kMean, dpi) > 50);
    // Rain bars stand in the lower chart only.
    QVERIFY(pixels_like(page, days_band(0, 28, 166, 254), kRain, dpi) > 200);
    QCOMPARE(pixels_like(page, days_band(0, 28, 40, 128), kRain, dpi), 0);
}

void ChartPageTest::normal_on_the_charts_data() {
    QTest::addColumn<QDate>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("markers");  // the bars are months
    QTest::newRow("31 days, daily bars") << QDate(2025, 1, 1) << 31 << false;
    QTest::newRow("half a year, weekly bars") << QDate(2024, 10, 1) << 182 << false;
    QTest::newRow("10 years, monthly bars") << QDate(2015, 1, 1) << 3653 << true;
}

void ChartPageTest::normal_on_the_charts() {
    QFETCH(QDate, first);
    QFETCH(int, count);
    QFETCH(bool, markers);
    const QString plain = out_.filePath(QStringLiteral("bez-normy.pdf"));
    const QString with = out_.filePath(QStringLiteral("z-norma.pdf"));
    // A level normal of 40 °C, above every day of the records (at most about
    // 27 °C), and of 400 mm a month, above every monthly total.
    const ClimateNormals normals = level_normals(40, 400);
    write_report(days(first, count), plain, true);
    write_report(days(first, count), with, true, &normals);

    const PdfContents pdf = testworld::read_pdf_text(with);
    const int last = pdf.pages;
    QVERIFY(
        pdf.find(QStringLiteral("Tmin–Tmax Średnia Norma 1991–2020 (średnia miesięczna)"), last));
    QCOMPARE(pdf.find(QStringLiteral("Norma 1991–2020 (suma miesięczna)"), last) != nullptr,
             markers);
    QVERIFY(!testworld::read_pdf_text(plain).all_text().contains(QStringLiteral("Norma")));

    const int dpi = 100;
    const QImage page = testworld::render_pdf_page(with, last, dpi);
    const QImage page_plain = testworld::render_pdf_page(plain, last, dpi);
    QVERIFY(!page.isNull() && !page_plain.isNull());
    const QRectF temperature(QPointF(24, 40), QPointF(196, 128));
    const QRectF precipitation(QPointF(24, 166), QPointF(196, 254));
    QCOMPARE(pixels_like(page_plain, temperature, kNormal, dpi), 0);
    QCOMPARE(pixels_like(page_plain, precipitation, kNormal, dpi), 0);
    // The scale reaches the normal: its steps run along the top of the plot,
    // above every value.
    const QRectF top_band(QPointF(24, 40), QPointF(196, 52));
    QVERIFY(pixels_like(page, top_band, kNormal, dpi) > 100);
    // Dashed: the stretch has gaps.
    int gaps = 0;
    bool in_dash = false;
    const double scale = dpi / 25.4;
    for (int x = int(30 * scale); x < int(190 * scale); ++x) {
        bool dash = false;
        for (int y = int(40 * scale); y < int(52 * scale) && !dash; ++y) {
            const QColor pixel = page.pixelColor(x, y);
            dash = std::abs(pixel.red() - kNormal.red()) + std::abs(pixel.green()) +
                       std::abs(pixel.blue() - kNormal.blue()) <
                   60;
        }
        gaps += in_dash && !dash ? 1 : 0;
        in_dash = dash;
    }
    QVERIFY2(gaps > 20, qPrintable(QString::number(gaps)));
    QCOMPARE(pixels_like(page, precipitation, kNormal, dpi) > 100, markers);
}

QTEST_MAIN(ChartPageTest)
#include "test_chart_page.moc"
