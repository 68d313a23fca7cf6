#pragma once

#include <QString>
#include <QStringList>

namespace zorva {

enum class ExportFormat { Pdf, Csv };

// The file types the export's save dialog offers: "PDF (*.pdf)", then "CSV (*.csv)".
const QStringList& export_filters();

struct ExportTarget {
    QString path;
    ExportFormat format = ExportFormat::Pdf;
};

// What to write where for a path from the save dialog: a name ending in
// ".pdf" or ".csv" (any case) is that type whatever type was selected; any
// other name takes the selected type and its extension is added.
ExportTarget export_target(const QString& chosen, const QString& selected_filter);

}  // namespace zorva
