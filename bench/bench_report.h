#pragma once

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/zorva_app.h"
#include "reports/chart_page.h"
#include "reports/pdf_report.h"

// Composes and writes a weather report of `records` as the export does, with
// fixed header and footer texts; without its chart page when `charts` is false.
inline void write_bench_report(zorva::ZorvaApp& app, const std::vector<nlohmann::json>& records,
                               const QString& path, bool charts = true) {
    zorva::PDFReport pdf(app._get_logo_pdf_path(), QStringLiteral("Maków Mazowiecki | bench"));
    pdf.set_auto_page_break(true, 12);
    pdf.alias_nb_pages(QStringLiteral("{nb}"));
    pdf.footer_line1 = QStringLiteral("Wygenerowano: 01-01-2026, godz. 12:00");
    pdf.footer_line2 = QStringLiteral("Wersja aplikacji: 2.4");
    if (!app._ensure_pdf_fonts(pdf)) {
        std::fprintf(stderr, "brak czcionek\n");
        std::exit(1);
    }
    pdf.add_page();
    app._pdf_add_table(pdf, records);
    app._pdf_add_disclaimer(pdf);
    if (charts) {
        zorva::add_chart_page(pdf, records);
    }
    pdf.output(path);
}
