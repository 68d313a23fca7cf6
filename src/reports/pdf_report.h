#pragma once

#include <QString>

#include "pdf/pdf_document.h"

namespace zorva {

// The weather report: every page carries the logo, the title, the locality
// and period line and a rule at the top, and the page number with the two
// footer lines at the bottom.
class PDFReport : public PdfDocument {
  public:
    // The family the three report faces are registered under.
    static inline const QString kFamily = QStringLiteral("Report");

    PDFReport(QString logo_path, QString header_right_text);

    QString logo_path;  // empty: no logo
    QString header_right_text;
    QString footer_line1;
    QString footer_line2;

  protected:
    void header() override;
    void footer() override;
};

}  // namespace zorva
