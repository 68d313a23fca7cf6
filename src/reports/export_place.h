#pragma once

#include <QString>

#include "reports/export_target.h"

namespace zorva {

// Where the save dialog of a report opens and which type it has selected.
struct ExportPlace {
    QString folder;
    ExportFormat format = ExportFormat::Pdf;
};

// The folder and type of the last report saved, kept in the settings file
// across runs (REPORT_FOLDER, REPORT_TYPE). Before the first report, or when
// that folder is gone: the person's documents folder (their home folder
// when there is none) and PDF.
ExportPlace last_export_place();

// Keeps the folder and type of a report just saved. A settings file that
// cannot be written costs one line on standard error, nothing more.
void remember_export_place(const ExportTarget& saved);

// The save dialog's file type for a format: "PDF (*.pdf)" or "CSV (*.csv)".
QString filter_of(ExportFormat format);

}  // namespace zorva
