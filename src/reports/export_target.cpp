/*
 * Settles a report's path and format after the save dialog, with a typed suffix going before the
 * selected filter.
 */
#include "reports/export_target.h"

#include <QFileInfo>

#include "dialogs/save_file_types.h"

namespace zorva {

const QStringList& export_filters() {
    static const QStringList filters = {QStringLiteral("PDF (*.pdf)"),
                                        QStringLiteral("CSV (*.csv)")};
    return filters;
}

ExportTarget export_target(const QString& chosen, const QString& selected_filter) {
    const QString suffix = QFileInfo(chosen).suffix().toLower();
    if (suffix == QLatin1String("pdf")) {
        return {chosen, ExportFormat::Pdf};
    }
    if (suffix == QLatin1String("csv")) {
        return {chosen, ExportFormat::Csv};
    }
    // With CSV selected, "raport.2024" has the unknown suffix "2024" and becomes
    // "raport.2024.csv", while "raport." becomes "raport.csv" without a second dot.
    const bool csv = filter_suffix(selected_filter) == QLatin1String("csv");
    QString path = chosen;
    if (!path.endsWith(QLatin1Char('.'))) {
        path += QLatin1Char('.');
    }
    return {path + (csv ? QStringLiteral("csv") : QStringLiteral("pdf")),
            csv ? ExportFormat::Csv : ExportFormat::Pdf};
}

}  // namespace zorva
