#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <stdexcept>

#include "app/dialogs.h"
#include "app/resource_paths.h"
#include "app/zorva_app.h"
#include "reports/cell_text.h"
#include "reports/pdf_report.h"
#include "reports/report_table.h"

namespace zorva {
namespace {

QString font_path(const char* file) {
    return QDir(resource_file(QStringLiteral("fonts"))).filePath(QLatin1String(file));
}

nlohmann::json field(const nlohmann::json& record, const char* name) {
    const auto member = record.find(name);
    return member == record.end() ? nlohmann::json(nullptr) : *member;
}

}  // namespace

QString ZorvaApp::_get_logo_pdf_path() {
    const QString pdf_logo = resource_file(QStringLiteral("logo-pdf.png"));
    return QFileInfo::exists(pdf_logo) ? pdf_logo
                                       : resource_file(QStringLiteral("logo-aplikacja.png"));
}

bool ZorvaApp::_ensure_pdf_fonts(PDFReport& pdf) {
    const QString regular = font_path("DejaVuSans.ttf");
    const QString bold = font_path("DejaVuSans-Bold.ttf");
    const QString italic = font_path("DejaVuSans-Oblique.ttf");
    if (!QFileInfo::exists(regular) || !QFileInfo::exists(bold)) {
        show_error(root, QStringLiteral("Brak czcionek"),
                   QStringLiteral("Brak plików czcionek Unicode:\n%1\n%2\n\nDodaj je do folderu "
                                  "'fonts' obok aplikacji.")
                       .arg(regular, bold));
        return false;
    }
    pdf.add_font(PDFReport::kFamily, QString(), regular);
    pdf.add_font(PDFReport::kFamily, QStringLiteral("B"), bold);
    pdf.add_font(PDFReport::kFamily, QStringLiteral("I"), italic);
    return true;
}

void ZorvaApp::_pdf_add_table(PDFReport& pdf, const std::vector<nlohmann::json>& dane) {
    double table_width = 0;
    for (const ReportColumn& column : kReportColumns) {
        table_width += column.width;
    }
    const double usable = pdf.page_width() - 20;
    const double left = 10 + std::max(0.0, (usable - table_width) / 2);

    pdf.set_x(left);
    pdf.set_fill_color(240, 240, 240);
    pdf.set_draw_color(170, 170, 170);
    pdf.set_font(PDFReport::kFamily, QStringLiteral("B"), 9);
    for (const ReportColumn& column : kReportColumns) {
        pdf.cell(column.width, kReportHeaderRowHeight, QString::fromUtf8(column.heading), true,
                 PdfDocument::Next::Right, PdfDocument::Align::Center, true);
    }
    pdf.ln(kReportHeaderRowHeight);
    pdf.set_font(PDFReport::kFamily, QString(), 8);

    for (const nlohmann::json& record : dane) {
        if (!record.is_object()) {
            throw std::runtime_error("rekord danych pogodowych nie jest obiektem JSON");
        }
        pdf.set_x(left);
        for (const ReportColumn& column : kReportColumns) {
            const nlohmann::json value = field(record, column.field);
            const QString text =
                column.field == std::string("date") ? fmt_date_ddmmyyyy(value) : _v(value);
            pdf.cell(column.width, kReportRowHeight, text, true, PdfDocument::Next::Right,
                     PdfDocument::Align::Center);
        }
        pdf.ln(kReportRowHeight);
    }
}

void ZorvaApp::_pdf_add_disclaimer(PDFReport& pdf) {
    pdf.ln(5);
    pdf.set_font(PDFReport::kFamily, QStringLiteral("I"), 8);
    pdf.set_text_color(90, 90, 90);
    pdf.multi_cell(0, 5, kReportDisclaimer, PdfDocument::Align::Center);
    pdf.set_text_color(0, 0, 0);
    pdf.set_font(PDFReport::kFamily, QString(), 8);
}

}  // namespace zorva
