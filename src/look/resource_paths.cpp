/*
 * Settles once which folder data files are read from and joins file names onto it. The choice
 * lives in one static string, where empty means not chosen yet.
 */
#include "look/resource_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zorva {
namespace {

QString& chosen_base_path() {
    static QString path;
    return path;
}

bool holds_data_files(const QString& folder) {
    // The "fonts" subfolder alone decides; other data files are not checked.
    return QFileInfo(QDir(folder).filePath(QStringLiteral("fonts"))).isDir();
}

}  // namespace

QString data_folder_for(const QString& program_folder) {
    const QString installed =
        QDir::cleanPath(QDir(program_folder).filePath(QStringLiteral(ZORVA_DATA_DIR_FROM_PROGRAM)));
    if (holds_data_files(installed)) {
        return installed;
    }
    return program_folder;
}

QString BASE_PATH() {
    QString& path = chosen_base_path();
    if (path.isEmpty()) {
        path = data_folder_for(QCoreApplication::applicationDirPath());
    }
    return path;
}

QString resource_file(const QString& name) {
    return QDir(BASE_PATH()).filePath(name);
}

void set_base_path_for_tests(const QString& folder) {
    // An empty folder makes the next BASE_PATH() call work the location out again.
    chosen_base_path() = folder;
}

}  // namespace zorva
