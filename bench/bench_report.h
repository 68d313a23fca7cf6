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
// in the report's own page frame (a fixed moment in its footer): table and disclaimer, the period's
// summary page when `summary` is true, the chart page unless `charts` is
// false (the export has both; the document properties are left out), and
// after the summary the comparison with `normals` when given. No window and
// no program: nothing here reaches the network.
inline void write_bench_report(const std::vector<nlohmann::json>& records, const QString& path,
                               bool charts = true, bool summary = false,
                               const zorva::NormalsOutcome* normals = nullptr) {
    zorva::PDFReport pdf(zorva::report_logo_path(), QString());
    const auto day = [&](std::size_t index) {
        return QDate::fromString(QString::fromStdString(records[index]["date"].get<std::string>()),
                                 Qt::ISODate);
    };
    const QDate from = records.empty() ? QDate(2026, 1, 1) : day(0);
    const QDate to = records.empty() ? from : day(records.size() - 1);
    zorva::set_report_page_frame(pdf, {QStringLiteral("Maków Mazowiecki"), from, to,
                                       QDateTime(QDate(2026, 1, 1), QTime(12, 0))});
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
        // As the export: every record's day read once for both.
        const zorva::RecordsByDay days = zorva::records_by_day(records);
        zorva::add_period_summary(pdf, days, from, to);
        if (normals != nullptr) {
            zorva::add_against_normal(pdf, days, from, to, *normals);
        }
    }
    if (charts) {
        zorva::add_chart_page(
            pdf, records, normals != nullptr && normals->normals ? &*normals->normals : nullptr);
    }
    pdf.output(path);
}
