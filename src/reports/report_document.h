#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "archive/weather_source.h"
#include "pdf/pdf_properties.h"
#include "rules/period_summary.h"

namespace zorva {

class PDFReport;

// What a weather report is about, besides its records.
struct ReportFacts {
    QString locality;
    QDate from;
    QDate to;
    QDateTime generated;  // the moment the footer names
};

// The report's three faces in the resource folder's "fonts".
struct ReportFonts {
    QString regular;
    QString bold;
    QString italic;
};
ReportFonts report_fonts();

// The logo the report's pages carry: "logo-pdf.png", else the program's logo.
QString report_logo_path();

// Registers the faces under PDFReport::kFamily. Throws std::runtime_error
// when a font file cannot be read as a font.
void register_report_fonts(PDFReport& pdf, const ReportFonts& fonts);

// The table of the records, one row per record in the given order, its
// header row on the first page only. Throws std::runtime_error for a record
// that is not a JSON object.
void add_report_table(PDFReport& pdf, const std::vector<nlohmann::json>& records);

// The disclaimer that closes the table.
void add_report_disclaimer(PDFReport& pdf);

// "Podsumowanie okresu" on a page of its own: the figures of the period from
// `from` to `to` (rules/period_summary.h) and the note that defines them.
void add_period_summary(PDFReport& pdf, const std::vector<nlohmann::json>& records, QDate from,
                        QDate to);
// The same from records filed by day once, which the comparison with the
// normal reads too.
void add_period_summary(PDFReport& pdf, const RecordsByDay& records, QDate from, QDate to);

// "Na tle normy 1991–2020" below the summary: each month of the period from
// `from` to `to` and the whole period against the place's climate normal
// (rules/normal_comparison.h), or, without normals, one line that says why.
void add_against_normal(PDFReport& pdf, const RecordsByDay& records, QDate from, QDate to,
                        const NormalsOutcome& normals);

// The document's title, author, subject and keywords.
PdfProperties report_properties(const ReportFacts& facts);

// The frame of every page of the report: the header's locality and period
// and the footer's moment from `facts`, the program's version, "Strona n z N"
// and where a page breaks. Tests and benchmarks that lay out only some of
// the report's parts put them in this same frame.
void set_report_page_frame(PDFReport& pdf, const ReportFacts& facts);

// The whole report on a document whose fonts are registered: the page
// header and footer and the document's properties from `facts`, the
// table, the disclaimer, the period's summary with the comparison against
// `normals` (none at all when not given) and the chart page, which shows
// the normal too when there is one. Nothing here
// needs a window: tests and benchmarks lay out reports with it as the export
// does.
void compose_weather_report(PDFReport& pdf, const ReportFacts& facts,
                            const std::vector<nlohmann::json>& records,
                            const std::optional<NormalsOutcome>& normals = std::nullopt);

}  // namespace zorva
