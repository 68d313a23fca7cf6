// The report's parts as operations of the program: thin calls into the report
// document, which needs no window; only the missing fonts' message is the
// program's own.
#include <QFileInfo>
#include <QMainWindow>

#include "app/zorva_app.h"
#include "dialogs/dialogs.h"
#include "reports/pdf_report.h"
#include "reports/report_document.h"

namespace zorva {

QString ZorvaApp::_get_logo_pdf_path() {
    return report_logo_path();
}

bool ZorvaApp::_ensure_pdf_fonts(PDFReport& pdf) {
    const ReportFonts fonts = report_fonts();
    if (!QFileInfo::exists(fonts.regular) || !QFileInfo::exists(fonts.bold)) {
        show_error(root, QStringLiteral("Brak czcionek"),
                   QStringLiteral("Brak plików czcionek Unicode:\n%1\n%2\n\nDodaj je do folderu "
                                  "'fonts' obok aplikacji.")
                       .arg(fonts.regular, fonts.bold));
        return false;
    }
    register_report_fonts(pdf, fonts);
    return true;
}

void ZorvaApp::_pdf_add_table(PDFReport& pdf, const std::vector<nlohmann::json>& dane) {
    add_report_table(pdf, dane);
}

void ZorvaApp::_pdf_add_disclaimer(PDFReport& pdf) {
    add_report_disclaimer(pdf);
}

}  // namespace zorva
