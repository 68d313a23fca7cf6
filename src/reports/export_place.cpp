/*
 * Reads and writes two settings that let the next save dialog open as the last one ended. Stored
 * values are checked on each read, so a changed or odd setting still gives a usable folder and
 * format.
 */
#include "reports/export_place.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <exception>
#include <iostream>

#include "settings/settings_file.h"

namespace zorva {
namespace {

const QString kFolderKey = QStringLiteral("REPORT_FOLDER");
const QString kTypeKey = QStringLiteral("REPORT_TYPE");

QString documents_folder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

}  // namespace

QString filter_of(ExportFormat format) {
    // The indices rest on the order in export_filters(): 0 is PDF, 1 is CSV.
    return export_filters().at(format == ExportFormat::Csv ? 1 : 0);
}

ExportPlace last_export_place() {
    ExportPlace place;
    const QString folder = read_setting(kFolderKey);
    place.folder = !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : documents_folder();
    // Any text other than CSV, in upper or lower case, selects PDF.
    place.format = read_setting(kTypeKey).compare(QLatin1String("CSV"), Qt::CaseInsensitive) == 0
                       ? ExportFormat::Csv
                       : ExportFormat::Pdf;
    return place;
}

void remember_export_place(const ExportTarget& saved) {
    // The report is already on disk here; an exception let through would be shown by
    // generuj_raport_pdf as a failed save.
    try {
        write_settings({{kFolderKey, QFileInfo(saved.path).absolutePath()},
                        {kTypeKey, saved.format == ExportFormat::Csv ? QStringLiteral("CSV")
                                                                     : QStringLiteral("PDF")}});
    } catch (const std::exception& failure) {
        std::cerr << "ZORVA: nie zapamiętano folderu raportu: " << failure.what() << '\n';
    }
}

}  // namespace zorva
