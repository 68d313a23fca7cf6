/*
 * Lays out the weather report from the records table to the chart page, one section after another
 * on the same PDFReport. The sections share its cursor, font and colours: each draws from where
 * the last one stopped, and those that turn the text grey set it back to black. Fonts must be
 * registered before compose_weather_report runs, and the page frame must be set before the first
 * page is added. The summary and the comparison with the normal read the same records filed by
 * day.
 */
#include "reports/report_document.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <stdexcept>

#include "look/resource_paths.h"
#include "reports/cell_text.h"
#include "reports/chart_page.h"
#include "reports/pdf_report.h"
#include "reports/report_table.h"
#include "reports/report_texts.h"
#include "rules/normal_comparison.h"
#include "rules/period_summary.h"
#include "rules/program_version.h"

namespace zorva {
namespace {

// The grey italic note that closes a section, then the table's font again.
void add_section_note(PDFReport& pdf, const QString& note) {
    pdf.set_font(PDFReport::kFamily, QStringLiteral("I"), 8);
    pdf.set_text_color(90, 90, 90);
    pdf.multi_cell(0, 4.5, note);
    pdf.set_text_color(0, 0, 0);
    pdf.set_font(PDFReport::kFamily, QString(), 8);
}

// The same 12 at which PDFReport::footer starts from the bottom; change both together, or the body
// and the footer may overlap.
constexpr double kPageBreakMargin = 12;
// The summary's rows: label column and row height.
constexpr double kSummaryLabelWidth = 80;
constexpr double kSummaryRowHeight = 6.5;

QString font_path(const char* file) {
    return QDir(resource_file(QStringLiteral("fonts"))).filePath(QLatin1String(file));
}

// A missing member comes back as JSON null, so the table treats both alike. On a value that is not
// an object, find gives end() too, and every field would read as null; that is why
// add_report_table checks the type first.
nlohmann::json field(const nlohmann::json& record, const char* name) {
    const auto member = record.find(name);
    return member == record.end() ? nlohmann::json(nullptr) : *member;
}

}  // namespace

ReportFonts report_fonts() {
    return {font_path("DejaVuSans.ttf"), font_path("DejaVuSans-Bold.ttf"),
            font_path("DejaVuSans-Oblique.ttf")};
}

// The fallback may be missing as well; PDFReport::header then draws no logo.
QString report_logo_path() {
    const QString pdf_logo = resource_file(QStringLiteral("logo-pdf.png"));
    return QFileInfo::exists(pdf_logo) ? pdf_logo
                                       : resource_file(QStringLiteral("logo-aplikacja.png"));
}

// The style strings are the ones the set_font calls ask for: empty for regular, "B" and "I".
void register_report_fonts(PDFReport& pdf, const ReportFonts& fonts) {
    pdf.add_font(PDFReport::kFamily, QString(), fonts.regular);
    pdf.add_font(PDFReport::kFamily, QStringLiteral("B"), fonts.bold);
    pdf.add_font(PDFReport::kFamily, QStringLiteral("I"), fonts.italic);
}

void add_report_table(PDFReport& pdf, const std::vector<nlohmann::json>& records) {
    double table_width = 0;
    for (const ReportColumn& column : kReportColumns) {
        table_width += column.width;
    }
    // Less the left and right margins of 10 that the PDFReport constructor sets.
    const double usable = pdf.page_width() - 20;
    // Centres the table. If the columns are wider than the usable width, max gives 0 and the table
    // starts at the margin instead of left of it.
    const double left = 10 + std::max(0.0, (usable - table_width) / 2);

    pdf.set_x(left);
    pdf.set_fill_color(240, 240, 240);
    pdf.set_draw_color(170, 170, 170);
    pdf.set_font(PDFReport::kFamily, QStringLiteral("B"), 9);
    for (const ReportColumn& column : kReportColumns) {
        pdf.cell(column.width, kReportHeaderRowHeight, QString::fromUtf8(column.heading), true,
                 PdfDocument::Next::Right, PdfDocument::Align::Center, true);
    }
    // Cells placed with Next::Right stay on one line, so the row ends only here, by its own
    // height.
    pdf.ln(kReportHeaderRowHeight);
    pdf.set_font(PDFReport::kFamily, QString(), 8);

    for (const nlohmann::json& record : records) {
        // A throw leaves the rows before it in the document. In the export it comes before
        // pdf.output, so no half-finished report is written.
        if (!record.is_object()) {
            throw std::runtime_error("rekord danych pogodowych nie jest obiektem JSON");
        }
        pdf.set_x(left);
        for (const ReportColumn& column : kReportColumns) {
            const nlohmann::json value = field(record, column.field);
            // The std::string makes this a comparison of text; two plain character pointers would
            // be compared by address.
            const QString text =
                column.field == std::string("date") ? fmt_date_ddmmyyyy(value) : _v(value);
            pdf.cell(column.width, kReportRowHeight, text, true, PdfDocument::Next::Right,
                     PdfDocument::Align::Center);
        }
        pdf.ln(kReportRowHeight);
    }
}

void add_report_disclaimer(PDFReport& pdf) {
    constexpr double kGap = 5;
    constexpr double kLineHeight = 5;
    // Chosen before the height is measured, so the text is measured in the face it is printed in.
    pdf.set_font(PDFReport::kFamily, QStringLiteral("I"), 8);
    // Never split: a disclaimer that does not fit under the table starts a
    // page of its own.
    if (pdf.fits_on_page(kGap + pdf.multi_cell_height(0, kLineHeight, kReportDisclaimer))) {
        pdf.ln(kGap);
    } else {
        pdf.add_page();
        // The page's header and footer set fonts of their own, so the italic is chosen again.
        pdf.set_font(PDFReport::kFamily, QStringLiteral("I"), 8);
    }
    pdf.set_text_color(90, 90, 90);
    pdf.multi_cell(0, kLineHeight, kReportDisclaimer, PdfDocument::Align::Center);
    pdf.set_text_color(0, 0, 0);
    pdf.set_font(PDFReport::kFamily, QString(), 8);
}

void add_period_summary(PDFReport& pdf, const std::vector<nlohmann::json>& records, QDate from,
                        QDate to) {
    add_period_summary(pdf, records_by_day(records), from, to);
}

void add_period_summary(PDFReport& pdf, const RecordsByDay& records, QDate from, QDate to) {
    constexpr double kLabelWidth = kSummaryLabelWidth;
    constexpr double kRowHeight = kSummaryRowHeight;
    pdf.add_page();
    pdf.set_text_color(0, 0, 0);
    pdf.set_font(PDFReport::kFamily, QStringLiteral("B"), 12);
    pdf.cell(0, 9, kPeriodSummaryTitle, false, PdfDocument::Next::Below);
    pdf.ln(2);
    pdf.set_draw_color(210, 210, 210);
    const double left = 10;
    const double right = pdf.page_width() - 10;
    for (const SummaryLine& line : period_summary_lines(period_figures(records, from, to))) {
        pdf.set_x(left);
        pdf.set_font(PDFReport::kFamily, QString(), 9);
        pdf.cell(kLabelWidth, kRowHeight, line.label);
        pdf.set_font(PDFReport::kFamily, QStringLiteral("B"), 9);
        pdf.cell(0, kRowHeight, line.value, false, PdfDocument::Next::Below);
        // Next::Below has moved the cursor under the row, so get_y() is the row's lower edge.
        pdf.line(left, pdf.get_y(), right, pdf.get_y());
    }
    pdf.ln(4);
    add_section_note(pdf, period_summary_note());
}

void add_against_normal(PDFReport& pdf, const RecordsByDay& records, QDate from, QDate to,
                        const NormalsOutcome& normals) {
    constexpr double kGap = 5;
    constexpr double kTitleHeight = 8;
    constexpr double kHeaderHeight = 6;
    constexpr double kRowHeight = 5;
    constexpr double kNoteHeight = 4.5;
    // Period, mean, difference, total, percentage, class: one row a month,
    // as narrow as the report's table rows, so that ten years take pages of
    // table and not a booklet of lines.
    constexpr double kWidths[] = {32, 27, 27, 22, 20, 34};
    double width = 0;
    for (const double column : kWidths) {
        width += column;
    }
    // The widths add up to 162, so on a page 210 wide the table starts at 10 + (190 - 162) / 2 =
    // 24.
    const double left = 10 + std::max(0.0, (pdf.page_width() - 20 - width) / 2);
    pdf.set_text_color(0, 0, 0);
    // Past this branch a normal is present, which the dereference for period_against_normal relies
    // on.
    if (!normals.normals) {
        pdf.ln(kGap);
        pdf.set_font(PDFReport::kFamily, QString(), 9);
        pdf.multi_cell(0, 5,
                       QStringLiteral("Bez porównania z normą 1991–2020: ") + normals.missing +
                           QLatin1Char('.'));
        pdf.set_font(PDFReport::kFamily, QString(), 8);
        return;
    }
    // The heading never stands alone at the foot of a page.
    if (pdf.fits_on_page(kGap + kTitleHeight + kHeaderHeight + kRowHeight)) {
        pdf.ln(kGap);
    } else {
        pdf.add_page();
    }
    pdf.set_font(PDFReport::kFamily, QStringLiteral("B"), 11);
    pdf.cell(0, kTitleHeight, kAgainstNormalTitle, false, PdfDocument::Next::Below);

    pdf.set_x(left);
    pdf.set_fill_color(240, 240, 240);
    pdf.set_draw_color(170, 170, 170);
    // Only faces and sizes the report already uses: each new one costs the
    // writer more than the rows it sets.
    pdf.set_font(PDFReport::kFamily, QStringLiteral("B"), 9);
    // The headings set the count here but index kWidths, so there must be no more of them than its
    // six widths, in the same order.
    for (int column = 0; column < kAgainstNormalHeadings.size(); ++column) {
        pdf.cell(kWidths[column], kHeaderHeight, kAgainstNormalHeadings[column], true,
                 PdfDocument::Next::Right, PdfDocument::Align::Center, true);
    }
    pdf.ln(kHeaderHeight);
    pdf.set_draw_color(210, 210, 210);

    const PeriodAgainstNormal comparison =
        period_against_normal(records, from, to, *normals.normals);
    const std::vector<AgainstNormalRow> rows = against_normal_rows(comparison);
    for (const AgainstNormalRow& row : rows) {
        // 5 for a plain row, 5 + 4.5 = 9.5 for one with a note.
        const double height = kRowHeight + (row.note.isEmpty() ? 0 : kNoteHeight);
        // A note stays with its row.
        if (!pdf.fits_on_page(height)) {
            pdf.add_page();
        }
        pdf.set_x(left);
        // Set again for every row, because the note of the row before or the header of a new page
        // leaves another face.
        pdf.set_font(PDFReport::kFamily, QString(), 8);
        // In the column order of kWidths; the loop below counts on six entries in both.
        const QString cells[] = {row.period, row.mean,    row.difference,
                                 row.total,  row.percent, row.precipitation_class};
        // Rows ruled below, as the summary's lines are, rather than boxed cell
        // by cell: a ten-year table draws a tenth of the shapes.
        for (int column = 0; column < 6; ++column) {
            pdf.cell(kWidths[column], kRowHeight, cells[column], false, PdfDocument::Next::Right,
                     PdfDocument::Align::Center);
        }
        pdf.ln(kRowHeight);
        if (!row.note.isEmpty()) {
            pdf.set_x(left);
            pdf.set_font(PDFReport::kFamily, QStringLiteral("I"), 8);
            pdf.cell(width, kNoteHeight, row.note, false, PdfDocument::Next::Below);
        }
        // Drawn after the note, so a row and its note share one rule beneath them.
        pdf.line(left, pdf.get_y(), left + width, pdf.get_y());
    }
    pdf.ln(1.5);
    add_section_note(pdf, against_normal_note());
}

PdfProperties report_properties(const ReportFacts& facts) {
    const QString period = report_period_text(facts.from, facts.to);
    const QString program = QStringLiteral("ZORVA ") + CURRENT_VERSION;
    PdfProperties properties;
    // The two-argument arg fills both places in one pass; with chained calls, a "%2" inside the
    // locality would be replaced as well.
    properties.title = QStringLiteral("Raport pogodowy – %1, %2").arg(facts.locality, period);
    properties.author = program;
    properties.creator = program;
    properties.subject =
        QStringLiteral("Archiwalne dzienne dane pogodowe z serwisu Meteostat: %1, %2")
            .arg(facts.locality, period);
    properties.keywords =
        QStringLiteral("pogoda, raport pogodowy, %1, Meteostat").arg(facts.locality);
    return properties;
}

void set_report_page_frame(PDFReport& pdf, const ReportFacts& facts) {
    pdf.header_right_text = report_header_text(facts.locality, facts.from, facts.to);
    pdf.footer_line1 = report_footer_line1(facts.generated);
    pdf.footer_line2 = QStringLiteral("Wersja aplikacji: ") + CURRENT_VERSION;
    pdf.set_auto_page_break(true, kPageBreakMargin);
    // The token must be the one PDFReport::footer prints, since it stands for a page total not
    // known until the last page is laid out.
    pdf.alias_nb_pages(QStringLiteral("{nb}"));
}

void compose_weather_report(PDFReport& pdf, const ReportFacts& facts,
                            const std::vector<nlohmann::json>& records,
                            const std::optional<NormalsOutcome>& normals) {
    pdf.set_properties(report_properties(facts));
    // Comes before add_page so that the first page already has its header and footer texts.
    set_report_page_frame(pdf, facts);
    pdf.add_page();
    add_report_table(pdf, records);
    add_report_disclaimer(pdf);
    // Every record's day read once, for the summary and the comparison.
    const RecordsByDay days = records_by_day(records);
    add_period_summary(pdf, days, facts.from, facts.to);
    // There are two ways to have no normal: without an outcome the section is left out, while an
    // outcome with no normals in it prints its reason.
    if (normals) {
        add_against_normal(pdf, days, facts.from, facts.to, *normals);
    }
    // In both cases without a normal the chart page gets a null pointer; otherwise the pointer
    // leads into the caller's `normals`, which outlives this call.
    add_chart_page(pdf, records, normals && normals->normals ? &*normals->normals : nullptr);
}

}  // namespace zorva
