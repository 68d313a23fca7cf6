#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <nlohmann/json.hpp>
#include <vector>

#include "reports/chart_page.h"
#include "reports/pdf_report.h"
#include "reports/report_document.h"

// Writes a weather report of `records` from the parts the export lays out,
// under fixed header and footer texts: table and disclaimer, the period's
// summary page when `summary` is true, the chart page unless `charts` is
// false (the export has both; the document properties are left out), and
// after the summary the comparison with `normals` when given. No window and
// no program: nothing here reaches the network.
inline void write_bench_report(const std::vector<nlohmann::json>& records, const QString& path,
                               bool charts = true, bool summary = false,
                               const zorva::NormalsOutcome* normals = nullptr) {
    zorva::PDFReport pdf(zorva::report_logo_path(), QStringLiteral("Maków Mazowiecki | bench"));
    pdf.set_auto_page_break(true, 12);
    pdf.alias_nb_pages(QStringLiteral("{nb}"));
    pdf.footer_line1 = QStringLiteral("Wygenerowano: 01-01-2026, godz. 12:00");
    pdf.footer_line2 = QStringLiteral("Wersja aplikacji: 2.4");
    try {
        zorva::register_report_fonts(pdf, zorva::report_fonts());
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "brak czcionek: %s\n", failure.what());
        std::exit(1);
    }
    pdf.add_page();
    zorva::add_report_table(pdf, records);
    zorva::add_report_disclaimer(pdf);
    if (summary && !records.empty()) {
        const auto day = [&](std::size_t index) {
            return QDate::fromString(
                QString::fromStdString(records[index]["date"].get<std::string>()), Qt::ISODate);
        };
        // As the export: every record's day read once for both.
        const zorva::RecordsByDay days = zorva::records_by_day(records);
        zorva::add_period_summary(pdf, days, day(0), day(records.size() - 1));
        if (normals != nullptr) {
            zorva::add_against_normal(pdf, days, day(0), day(records.size() - 1), *normals);
        }
    }
    if (charts) {
        zorva::add_chart_page(
            pdf, records, normals != nullptr && normals->normals ? &*normals->normals : nullptr);
    }
    pdf.output(path);
}
