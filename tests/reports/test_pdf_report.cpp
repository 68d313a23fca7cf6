/*
 * Writes PDF reports to a temporary folder and reads them back to check their text, positions,
 * fonts, pictures and document information. Most layout tests go through write_report, which
 * produces the table and disclaimer from generated days; the last one composes the whole report
 * with summary and charts. Positions are in millimetres from the top left corner of the page, and
 * the expected values follow from 6 mm table rows between y 28 and 282. The resource base path is
 * shared state: init points it at the source resources, and logo_choice replaces it for its own
 * run.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "app_harness.h"
#include "look/resource_paths.h"
#include "pdf_reader.h"
#include "reports/cell_text.h"
#include "reports/pdf_report.h"
#include "reports/report_document.h"

using namespace zorva;
using testworld::PdfContents;
using testworld::PdfLine;

namespace {

// Index 0 is 1 January 2025 and later indexes run on past the month, so 40 gives 10 February.
// Distinct dates let a test find one particular row by its text. The null average is there to show
// up as "-" in the table.
nlohmann::json day(int index) {
    const QDate date = QDate(2025, 1, 1).addDays(index);
    return {{"date", date.toString(QStringLiteral("yyyy-MM-dd")).toStdString()},
            {"tmin", -1.5},
            {"tmax", 4.0},
            {"tavg", nullptr},
            {"prcp", 0.0},
            {"wspd", 210.0},
            {"pres", 1009.6}};
}

std::vector<nlohmann::json> days(int count) {
    std::vector<nlohmann::json> records;
    for (int i = 0; i < count; ++i) {
        records.push_back(day(i));
    }
    return records;
}

// Writes the report's table and disclaimer under a fixed page frame, as the
// export lays them out (the summary and chart pages are other tests').
void write_report(const std::vector<nlohmann::json>& records, const QString& path) {
    PDFReport pdf(report_logo_path(), QString());
    set_report_page_frame(pdf, {QStringLiteral("Różan"), QDate(2025, 1, 1), QDate(2025, 1, 31),
                                QDateTime(QDate(2025, 3, 5), QTime(14, 7))});
    // The frame and the fonts are set up before the first page is added, because that page already
    // has to show the header text in them.
    register_report_fonts(pdf, report_fonts());
    pdf.add_page();
    // The disclaimer comes after the table and starts wherever the last row ends, which is why the
    // number of records decides its page.
    add_report_table(pdf, records);
    add_report_disclaimer(pdf);
    pdf.output(path);
}

double centre_y(const PdfLine& line) {
    return line.box.center().y();
}

void copy_resource(const QString& name, const QDir& to) {
    // QFile::copy does not create folders, so the parent, such as "fonts", has to exist first.
    QDir().mkpath(QFileInfo(to.filePath(name)).path());
    QVERIFY(QFile::copy(QDir(testworld::source_resources()).filePath(name), to.filePath(name)));
}

}  // namespace

class PdfReportTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void pages_and_footers_data();
    void pages_and_footers();
    void layout_matches_the_page_plan();
    void faces_are_embedded_subsets_with_unicode_text();
    void cell_texts_data();
    void cell_texts();
    void date_texts_data();
    void date_texts();
    void logo_choice_data();
    void logo_choice();
    void text_wider_than_the_line_is_wrapped_inside_the_margins();
    void disclaimer_stands_whole_data();
    void disclaimer_stands_whole();
    void whole_report_sums_up_the_period_and_names_itself();

  private:
    QTemporaryDir out_;
};

void PdfReportTest::init() {
    // report_logo_path() and report_fonts() are called without a folder, so the base path has to
    // be set before a report is written.
    set_base_path_for_tests(testworld::source_resources());
}

void PdfReportTest::cleanup() {
    set_base_path_for_tests(QString());
}

// The counts sit on the page boundaries. With 41 records the table just fills page 1 and pushes
// the disclaimer to page 2; 42 puts one row there. With 83, which is 41 + 42, two pages are full
// and page 3 holds the disclaimer without any row.
void PdfReportTest::pages_and_footers_data() {
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("disclaimer_page");
    QTest::newRow("1") << 1 << 1 << 1;
    QTest::newRow("41") << 41 << 2 << 2;
    QTest::newRow("42") << 42 << 2 << 2;
    QTest::newRow("83") << 83 << 3 << 3;
}

void PdfReportTest::pages_and_footers() {
    QFETCH(int, records);
    QFETCH(int, pages);
    QFETCH(int, disclaimer_page);
    const QString path = out_.filePath(QStringLiteral("report-%1.pdf").arg(records));
    write_report(days(records), path);
    QString report;
    QVERIFY2(testworld::pdf_structure_ok(path, &report), qPrintable(report));

    const PdfContents pdf = testworld::read_pdf_text(path);
    QCOMPARE(pdf.pages, pages);
    for (int page = 1; page <= pages; ++page) {
        // The total in "Strona 1 z 3" is known only once the last page exists, so finding it on
        // page 1 shows that it was filled in correctly.
        const PdfLine* footer =
            pdf.find(QStringLiteral("Strona %1 z %2").arg(page).arg(pages), page);
        QVERIFY2(footer != nullptr, qPrintable(pdf.all_text()));
        QVERIFY(qAbs(centre_y(*footer) - 287) < 0.5);
        QVERIFY(pdf.find(QStringLiteral("Raport pogodowy"), page) != nullptr);
        QVERIFY(pdf.find(QStringLiteral("Różan | 01-01-2025 – 31-01-2025"), page) != nullptr);
        // The table header row stands on the first page only.
        QCOMPARE(pdf.find(QStringLiteral("Data Temp. min."), page) != nullptr, page == 1);
    }
    const PdfLine* disclaimer = pdf.find(QStringLiteral("Niniejszy raport"));
    QVERIFY(disclaimer != nullptr);
    QCOMPARE(disclaimer->page, disclaimer_page);

    // 41 rows fill the first page, 42 each later one.
    const QString last_date = day(records - 1)["date"].get<std::string>().c_str();
    // Records hold ISO dates while the table prints day first: the 41st record, 2025-02-10, is
    // looked up as 10-02-2025.
    const QString last_cell = QDate::fromString(last_date, Qt::ISODate).toString("dd-MM-yyyy");
    const PdfLine* last_row = pdf.find(last_cell);
    QVERIFY(last_row != nullptr);
    // The limit of 83 is for the last row, not for the disclaimer: with 83 records the row is
    // still on page 2 while the disclaimer has moved to page 3.
    const int expected_page = records <= 41 ? 1 : (records <= 83 ? 2 : 3);
    QCOMPARE(last_row->page, expected_page);
    // Page 2 has no table header, so its first row starts right at y 28 and centres on 31.
    if (records == 42) {
        QVERIFY(qAbs(centre_y(*last_row) - 31) < 0.5);  // the row from y 28 to 34
    }
    // On page 1 the header row takes y 28 to 36. Row 41 then starts at 36 + 40 × 6 = 276, ends at
    // 282 and centres on 279.
    if (records == 41) {
        QVERIFY(qAbs(centre_y(*last_row) - 279) < 0.5);   // the row ends at 282
        QVERIFY(qAbs(disclaimer->box.top() - 29) < 1.5);  // a 5 mm line from y 28
    }
}

void PdfReportTest::layout_matches_the_page_plan() {
    const QString path = out_.filePath(QStringLiteral("plan.pdf"));
    write_report(days(3), path);
    const PdfContents pdf = testworld::read_pdf_text(path);

    const PdfLine* title = pdf.find(QStringLiteral("Raport pogodowy"));
    QVERIFY(title != nullptr);
    // Right-aligned in a cell ending at x 200, inside its 1 mm inner margin.
    QVERIFY2(qAbs(title->box.right() - 199) < 0.5, qPrintable(QString::number(title->box.right())));
    QVERIFY(qAbs(centre_y(*title) - 12.5) < 0.5);
    const PdfLine* period = pdf.find(QStringLiteral("Różan |"));
    QVERIFY(qAbs(period->box.right() - 199) < 0.5);
    QVERIFY(qAbs(centre_y(*period) - 19) < 0.5);

    // The table runs from x 17.5 to 192.5: its first and last columns are
    // 20 mm wide, so their centred texts centre on 27.5 and 182.5.
    const std::vector<PdfLine> lines = pdf.page_lines(1);
    // Finds the first line whose centre is within 0.5 mm of y, or gives nullptr. Rows are 6 mm
    // apart, so a neighbour cannot match by mistake. The pointer leads into the vector above,
    // which has to stay unchanged while the pointer is in use.
    const auto line_at = [&lines](double y) -> const PdfLine* {
        for (const PdfLine& line : lines) {
            if (qAbs(line.box.center().y() - y) < 0.5) {
                return &line;
            }
        }
        return nullptr;
    };
    const PdfLine* header_row = line_at(32);  // y 28 to 36
    QVERIFY2(header_row != nullptr, qPrintable(pdf.all_text()));
    QVERIFY(
        header_row->text.startsWith(QStringLiteral("Data Temp. min. [°C] Temp. max. [°C] "
                                                   "Temp. śr. [°C] Opad [mm] Wiatr [km/h]")));
    const PdfLine* first_row = line_at(39);  // y 36 to 42
    QVERIFY(first_row != nullptr);
    // Numbers keep the decimal point here, unlike in the CSV export, and the null average appears
    // as "-".
    QCOMPARE(first_row->text, QStringLiteral("01-01-2025 -1.5 4.0 - 0.0 210.0 1009.6"));
    // The date and the pressure are single words, so the centre of the word is the centre of its
    // column. The last header cell has two words, so its last word would not be centred, and only
    // the first header cell is checked this way.
    QVERIFY(qAbs(first_row->word_boxes.front().center().x() - 27.5) < 0.5);
    QVERIFY(qAbs(first_row->word_boxes.back().center().x() - 182.5) < 0.5);
    QVERIFY(qAbs(header_row->word_boxes.front().center().x() - 27.5) < 0.5);
    const PdfLine* second_row = line_at(45);
    QVERIFY(second_row != nullptr);
    QVERIFY(second_row->text.startsWith(QStringLiteral("02-01-2025")));

    const PdfLine* line2 = pdf.find(QStringLiteral("Wersja aplikacji: 2.4"));
    QVERIFY(line2 != nullptr);
    QVERIFY(qAbs(centre_y(*line2) - 291) < 0.5);
    QVERIFY(qAbs(line2->box.right() - 199) < 0.5);
    const PdfLine* page_line = pdf.find(QStringLiteral("Strona 1 z 1"));
    // The left edge at 11 mirrors the right edge at 199 about the middle of the page at 105.
    QVERIFY(qAbs(page_line->box.left() - 11) < 0.5);
}

void PdfReportTest::faces_are_embedded_subsets_with_unicode_text() {
    const QString path = out_.filePath(QStringLiteral("fonts.pdf"));
    write_report(days(2), path);
    const std::vector<testworld::PdfFont> fonts = testworld::read_pdf_fonts(path);
    QStringList names;
    for (const auto& font : fonts) {
        names << font.name;
        QVERIFY2(font.embedded && font.subset && font.unicode, qPrintable(font.name));
    }
    // The regular face has no check by name, since "DejaVuSans" is also the start of the other two
    // names. The count of three covers it.
    QCOMPARE(fonts.size(), size_t(3));
    QVERIFY(names.join(' ').contains(QStringLiteral("DejaVuSans-Bold")));
    QVERIFY(names.join(' ').contains(QStringLiteral("DejaVuSans-Oblique")));

    const QString text = testworld::read_pdf_text(path).all_text();
    // These pieces contain Polish letters, a degree sign and a dash. They come back intact only if
    // the fonts map their glyphs to the right Unicode characters.
    for (const char* piece : {"Temp. śr. [°C]", "Ciś. [hPa]", "wyłącznie informacyjny",
                              "pochodzą ze źródeł", "01-01-2025 – 31-01-2025"}) {
        QVERIFY2(text.contains(QString::fromUtf8(piece)), piece);
    }
}

// Whole numbers and fractions keep their difference: 0 prints as "0" and 0.0 as "0.0". Whatever
// leaves no visible text, be it null, an absent member, an empty string or one made of control
// characters, prints as "-", so a table cell is not left blank.
void PdfReportTest::cell_texts_data() {
    QTest::addColumn<QByteArray>("value");  // JSON, "missing" for a member the record lacks
    QTest::addColumn<QString>("text");
    QTest::newRow("0.0") << QByteArray("0.0") << "0.0";
    QTest::newRow("0") << QByteArray("0") << "0";
    QTest::newRow("-2.3") << QByteArray("-2.3") << "-2.3";
    QTest::newRow("1013") << QByteArray("1013") << "1013";
    QTest::newRow("1e-05") << QByteArray("1e-05") << "1e-05";
    QTest::newRow("null") << QByteArray("null") << "-";
    QTest::newRow("missing") << QByteArray("missing") << "-";
    QTest::newRow("empty text") << QByteArray("\"\"") << "-";
    QTest::newRow("text") << QByteArray("\"b/d\"") << "b/d";
    QTest::newRow("text of controls only") << QByteArray(R"("\u202e\u200b")") << "-";
}

void PdfReportTest::cell_texts() {
    QFETCH(QByteArray, value);
    QFETCH(QString, text);
    const nlohmann::json record =
        value == "missing" ? nlohmann::json::object()
                           : nlohmann::json{{"prcp", nlohmann::json::parse(value.toStdString())}};
    const auto member = record.find("prcp");
    // _v takes a value, not a record, so an absent member is passed as null here. The second half
    // of the test leaves the member out for real and lets the table deal with it.
    QCOMPARE(_v(member == record.end() ? nlohmann::json(nullptr) : *member), text);

    // And as it stands in the report's "Opad [mm]" column.
    nlohmann::json row = day(0);
    // day(0) comes with a rainfall of 0.0, which has to go first, or the "missing" row would test
    // that number instead.
    row.erase("prcp");
    if (value != "missing") {
        row["prcp"] = nlohmann::json::parse(value.toStdString());
    }
    const QString path = out_.filePath(QStringLiteral("cell.pdf"));
    write_report({row}, path);
    const PdfContents pdf = testworld::read_pdf_text(path);
    const PdfLine* line = pdf.find(QStringLiteral("01-01-2025"));
    QVERIFY(line != nullptr);
    const QStringList cells = line->text.split(' ');
    // None of the tested texts contains a space, so a table row splits into exactly seven cells.
    // The page header with the same date would split into five. Index 4 is the rainfall, after the
    // date and three temperatures.
    QVERIFY2(cells.size() == 7, qPrintable(line->text));
    QCOMPARE(cells.at(4), text);
}

// A value is rewritten as day-month-year only if it is a real date, with a valid time if one
// follows; otherwise its text stays. So 30 February and hour 25 come out as they went in, while "
// 2024-3-5 " is trimmed and padded to 05-03-2024.
void PdfReportTest::date_texts_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("date") << QByteArray(R"("2024-03-05")") << "05-03-2024";
    QTest::newRow("date and time") << QByteArray(R"("2024-03-05 00:00:00")") << "05-03-2024";
    QTest::newRow("short parts, blanks") << QByteArray(R"(" 2024-3-5 ")") << "05-03-2024";
    QTest::newRow("29 February") << QByteArray(R"("2024-02-29")") << "29-02-2024";
    QTest::newRow("no such day") << QByteArray(R"("2024-02-30")") << "2024-02-30";
    QTest::newRow("dotted") << QByteArray(R"("05.03.2024")") << "05.03.2024";
    QTest::newRow("bad time") << QByteArray(R"("2024-03-05 25:00:00")") << "2024-03-05 25:00:00";
    QTest::newRow("empty") << QByteArray(R"("")") << "-";
    QTest::newRow("null") << QByteArray("null") << "-";
    QTest::newRow("number") << QByteArray("20240305") << "20240305";
    // Once the controls are removed, 5002-30-40 has no valid month and stays as text. In the next
    // row the removal has to come before the date is read, or the trailing U+200B would spoil a
    // good date.
    QTest::newRow("bidi override") << QByteArray(R"("\u202e5002-30-40\u202c")") << "5002-30-40";
    QTest::newRow("zero width in a date") << QByteArray(R"("2024-03-05\u200b")") << "05-03-2024";
}

void PdfReportTest::date_texts() {
    QFETCH(QByteArray, value);
    QFETCH(QString, text);
    QCOMPARE(fmt_date_ddmmyyyy(nlohmann::json::parse(value.toStdString())), text);
}

// The two logos differ in pixel width, so the width tells which one was embedded. With both
// present 1300 is expected, which means logo-pdf.png is preferred to logo-aplikacja.png.
void PdfReportTest::logo_choice_data() {
    QTest::addColumn<QStringList>("files");  // what the resource folder holds besides the fonts
    QTest::addColumn<int>("logo_width");     // pixels of the embedded logo, 0 for none
    QTest::newRow("pdf logo") << QStringList{"logo-pdf.png", "logo-aplikacja.png"} << 1300;
    QTest::newRow("app logo only") << QStringList{"logo-aplikacja.png"} << 740;
    QTest::newRow("no logo") << QStringList{} << 0;
    QTest::newRow("unreadable logo") << QStringList{"broken:logo-pdf.png"} << 0;
}

void PdfReportTest::logo_choice() {
    QFETCH(QStringList, files);
    QFETCH(int, logo_width);
    QTemporaryDir resources;
    const QDir folder(resources.path());
    // The temporary folder replaces the whole resource folder, so the three fonts must be copied
    // as well, or the report would have no faces to write with.
    for (const char* font :
         {"fonts/DejaVuSans.ttf", "fonts/DejaVuSans-Bold.ttf", "fonts/DejaVuSans-Oblique.ttf"}) {
        copy_resource(QLatin1String(font), folder);
    }
    for (const QString& file : files) {
        if (file.startsWith(QLatin1String("broken:"))) {
            // mid(7) cuts off "broken:", leaving the real file name for a file that holds plain
            // text instead of a picture.
            QFile broken(folder.filePath(file.mid(7)));
            QVERIFY(broken.open(QIODevice::WriteOnly));
            broken.write("not a picture");
        } else {
            copy_resource(file, folder);
        }
    }
    set_base_path_for_tests(resources.path());
    testworld::ScriptedDialogs dialogs;

    const QString path = out_.filePath(QStringLiteral("logo.pdf"));
    // 45 records give 41 rows on the first page and 4 on the second, so the page header is drawn
    // twice.
    write_report(days(45), path);
    const std::vector<testworld::PdfImage> images = testworld::read_pdf_images(path);
    const PdfContents pdf = testworld::read_pdf_text(path);
    QCOMPARE(pdf.pages, 2);
    if (logo_width == 0) {
        QVERIFY(images.empty());
    } else {
        // The same picture heads both pages.
        QCOMPARE(images.size(), size_t(2));
        for (const auto& image : images) {
            QCOMPARE(image.width, logo_width);
        }
    }
    QVERIFY(pdf.find(QStringLiteral("Raport pogodowy"), 2) != nullptr);
    // A logo that is absent or unreadable is left out quietly: the report is still written, and no
    // message box appears.
    QVERIFY(dialogs.messages.isEmpty());
}

void PdfReportTest::text_wider_than_the_line_is_wrapped_inside_the_margins() {
    const QString path = out_.filePath(QStringLiteral("wrap.pdf"));
    write_report(days(1), path);
    const PdfContents pdf = testworld::read_pdf_text(path);
    int disclaimer_lines = 0;
    double previous_bottom = 0;
    for (const PdfLine& line : pdf.page_lines(1)) {
        // With one record the table ends at y 42 and the footer lines centre on 287 and 291, so
        // what lies between 44 and 280 is the disclaimer.
        if (line.box.top() > 44 && line.box.bottom() < 280) {
            ++disclaimer_lines;
            QVERIFY(line.box.left() >= 11 - 0.01);
            QVERIFY(line.box.right() <= 199 + 0.01);
            // Each line is centred between the margins.
            QVERIFY2(qAbs(line.box.center().x() - 105) < 0.5, qPrintable(line.text));
            // The lines are expected from top to bottom, and none may overlap the one before it.
            // Starting from 0 lets the first line pass.
            QVERIFY(line.box.top() >= previous_bottom - 0.01);
            previous_bottom = line.box.bottom();
        }
    }
    // With fewer than two lines nothing would have been wrapped, and the margin checks above would
    // prove little.
    QVERIFY(disclaimer_lines >= 2);
}

void PdfReportTest::disclaimer_stands_whole_data() {
    QTest::addColumn<int>("records");
    // Around the end of the first, second and third page: the disclaimer's
    // three lines fit whole, in part or not at all under the last row.
    for (const int records : {37, 38, 39, 40, 79, 80, 81, 82, 121, 122, 123, 124}) {
        // Page 2 starts after 41 rows and page 3 after 83, so 79 and 121 records both put 38 rows
        // on their last table page. These end at 28 + 38 × 6 = 256; three more rows move the end
        // to 274, too low for three 5 mm lines above 282.
        QTest::newRow(qPrintable(QString::number(records))) << records;
    }
}

void PdfReportTest::disclaimer_stands_whole() {
    QFETCH(int, records);
    const QString path = out_.filePath(QStringLiteral("whole-%1.pdf").arg(records));
    write_report(days(records), path);
    const PdfContents pdf = testworld::read_pdf_text(path);
    std::vector<int> pages;
    for (const PdfLine& line : pdf.lines) {
        // One phrase is from the start of the disclaimer and the other from its end. Exactly two
        // matches on the same page mean that no page break runs through it.
        if (line.text.contains(QLatin1String("Niniejszy raport")) ||
            line.text.contains(QLatin1String("meteorologicznych."))) {
            pages.push_back(line.page);
        }
    }
    QCOMPARE(pages.size(), size_t(2));
    QCOMPARE(pages[0], pages[1]);
    // Every row is there before it.
    const PdfLine* last_row =
        pdf.find(QDate(2025, 1, 1).addDays(records - 1).toString(QStringLiteral("dd-MM-yyyy")));
    QVERIFY(last_row != nullptr);
    // The disclaimer may share the page of the last row or follow on a later one, but must not
    // come before it.
    QVERIFY(last_row->page <= pages[0]);
}

void PdfReportTest::whole_report_sums_up_the_period_and_names_itself() {
    // The values give each summary line a result that can be worked out by hand. The absent 3
    // January counts as missing everywhere, and the null on 4 January adds a second missing day
    // for the average alone.
    const std::vector<nlohmann::json> records = {
        {{"date", "2025-01-01"},
         {"tmin", -3.2},
         {"tmax", 1.0},
         {"tavg", -1.0},
         {"prcp", 0.0},
         {"wspd", 10.5},
         {"pres", 1010.2}},
        {{"date", "2025-01-02"},
         {"tmin", -5.0},
         {"tmax", -0.5},
         {"tavg", -2.5},
         {"prcp", 1.2},
         {"wspd", 22.0},
         {"pres", 1003.0}},
        // No record of 3 January.
        {{"date", "2025-01-04"},
         {"tmin", 0.5},
         {"tmax", 3.0},
         {"tavg", nullptr},
         {"prcp", 12.5},
         {"wspd", 7.0},
         {"pres", 1021.4}},
    };
    const QString path = out_.filePath(QStringLiteral("whole.pdf"));
    PDFReport pdf(report_logo_path(), QString());
    register_report_fonts(pdf, report_fonts());
    // Unlike write_report, this adds no page and sets no frame itself; composing the report does
    // both. The period of four days comes from the dates given here, not from the three records.
    compose_weather_report(pdf,
                           {QStringLiteral("Różan"), QDate(2025, 1, 1), QDate(2025, 1, 4),
                            QDateTime(QDate(2025, 3, 5), QTime(14, 7))},
                           records);
    pdf.output(path);
    QString report;
    QVERIFY2(testworld::pdf_structure_ok(path, &report), qPrintable(report));

    // Table, then the summary on a page of its own, then the charts.
    const PdfContents contents = testworld::read_pdf_text(path);
    QCOMPARE(contents.pages, 3);
    QVERIFY(contents.find(QStringLiteral("Podsumowanie okresu"), 2) != nullptr);
    QVERIFY(contents.find(QStringLiteral("Temperatura [°C]"), 3) != nullptr);
    QStringList summary;
    for (const PdfLine& line : contents.page_lines(2)) {
        // Non-breaking spaces are turned into plain ones, so the expected texts below can be
        // written with ordinary spaces.
        summary << QString(line.text).replace(QChar(0xA0), QLatin1Char(' '));
    }
    const QString text = summary.join(QLatin1Char('\n'));
    // The average is (-1.0 - 2.5) / 2 = -1.75, shown as -1.8, and the rainfall is 0.0 + 1.2 + 12.5
    // = 13.7. Two minimums are below zero, -3.2 and -5.0, but only one maximum, -0.5, which gives
    // two days of frost and one of frost all day.
    for (const char* expected : {
             "Dni w okresie 4",
             "Dni z danymi 3",
             "Średnia temperatura dobowa -1.8 °C; brak danych: 2 dni",
             "Najniższa temperatura minimalna -5.0 °C (02-01-2025); brak danych: 1 dzień",
             "Najwyższa temperatura maksymalna 3.0 °C (04-01-2025); brak danych: 1 dzień",
             "Suma opadów 13.7 mm; brak danych: 1 dzień",
             "Dni z przymrozkiem 2; brak danych: 1 dzień",
             "Dni mroźne 1; brak danych: 1 dzień",
             "Najwyższa średnia prędkość wiatru 22.0 km/h (02-01-2025); brak danych: 1 dzień",
             "Najniższe ciśnienie 1003.0 hPa (02-01-2025); brak danych: 1 dzień",
             "Najwyższe ciśnienie 1021.4 hPa (04-01-2025); brak danych: 1 dzień",
             "Dzień z przymrozkiem: Tmin < 0 °C",
         }) {
        QVERIFY2(
            text.contains(QString::fromUtf8(expected)),
            qPrintable(QStringLiteral("missing: %1\n%2").arg(QString::fromUtf8(expected), text)));
    }

    // What a reader's title bar and a file manager show.
    const std::map<QString, QString> info = testworld::read_pdf_info(path);
    // at() throws when a key is absent, so each entry read here has to exist in the document
    // information as well as hold the right text.
    QCOMPARE(info.at(QStringLiteral("Title")),
             QStringLiteral("Raport pogodowy – Różan, 01-01-2025 – 04-01-2025"));
    QCOMPARE(info.at(QStringLiteral("Author")), QStringLiteral("ZORVA 2.4"));
    QCOMPARE(info.at(QStringLiteral("Creator")), QStringLiteral("ZORVA 2.4"));
    QVERIFY(info.at(QStringLiteral("Subject")).contains(QLatin1String("Meteostat")));
    QVERIFY(info.at(QStringLiteral("Keywords")).contains(QStringLiteral("Różan")));
    QVERIFY(!info.at(QStringLiteral("CreationDate")).isEmpty());
}

QTEST_MAIN(PdfReportTest)
#include "test_pdf_report.moc"
