#include "settings/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <stdexcept>

#include "files/atomic_file.h"

namespace zorva {
namespace {

bool is_line_of(const QString& key, const QString& line) {
    const QRegularExpression key_line(
        QStringLiteral("^\\s*%1\\s*=").arg(QRegularExpression::escape(key)));
    return key_line.match(line).hasMatch();
}

QString quoted(const QString& value) {
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString read_settings_text(const QString& path) {
    QFile file(path);
    if (!file.exists()) {
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(QStringLiteral("nie można odczytać pliku %1: %2")
                                     .arg(path, file.errorString())
                                     .toStdString());
    }
    return QString::fromUtf8(file.readAll());
}

QStringList lines_of_file() {
    QFile file(settings_file_path());
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

}  // namespace

QString settings_file_path() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(QStringLiteral("zorva/zorva.ini"));
}

QString read_setting(const QString& key) {
    const QSettings file(settings_file_path(), QSettings::IniFormat);
    return file.value(key).toString().trimmed();
}

bool settings_file_has(const QString& key) {
    const QStringList lines = lines_of_file();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const QString& line) { return is_line_of(key, line); });
}

QString settings_text_with(const QString& text, const QString& key, const QString& value) {
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.constLast().isEmpty()) {
        lines.removeLast();
    }
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [&](const QString& line) { return is_line_of(key, line); }),
                lines.end());
    if (!value.isEmpty()) {
        // Before the first section, or right under [General], the section
        // that keys outside any section belong to.
        qsizetype at = 0;
        if (!lines.isEmpty() && lines.constFirst().trimmed() == QStringLiteral("[General]")) {
            at = 1;
        }
        lines.insert(at, key + QLatin1Char('=') + quoted(value));
    }
    return lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void write_setting(const QString& key, const QString& value) {
    const QString path = settings_file_path();
    const QString text = settings_text_with(read_settings_text(path), key, value);
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        throw std::runtime_error(QStringLiteral("nie można zapisać pliku %1: nie można utworzyć "
                                                "folderu")
                                     .arg(path)
                                     .toStdString());
    }
    AtomicFile file(path, AtomicFile::Access::OwnerOnly);
    file.write(text.toUtf8());
    file.commit();
}

}  // namespace zorva
