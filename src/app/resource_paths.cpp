#include "app/resource_paths.h"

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
    return QFileInfo::exists(QDir(folder).filePath(QStringLiteral("fonts")));
}

QString find_base_path() {
    const QString beside_program = QCoreApplication::applicationDirPath();
    if (holds_data_files(beside_program)) {
        return beside_program;
    }
    const QString installed = QStringLiteral(ZORVA_INSTALLED_DATA_DIR);
    if (holds_data_files(installed)) {
        return installed;
    }
    return beside_program;
}

}  // namespace

QString BASE_PATH() {
    QString& path = chosen_base_path();
    if (path.isEmpty()) {
        path = find_base_path();
    }
    return path;
}

QString resource_file(const QString& name) {
    return QDir(BASE_PATH()).filePath(name);
}

void set_base_path_for_tests(const QString& folder) {
    chosen_base_path() = folder;
}

}  // namespace zorva
