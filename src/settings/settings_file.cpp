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

// In the INI reader's escapes; other control characters have no place in a
// setting and are left out.
QString quoted(const QString& value) {
    QString escaped;
    for (const QChar c : value) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"')) {
            escaped += QLatin1Char('\\');
            escaped += c;
        } else if (c == QLatin1Char('\n')) {
            escaped += QStringLiteral("\\n");
        } else if (c == QLatin1Char('\r')) {
            escaped += QStringLiteral("\\r");
        } else if (c == QLatin1Char('\t')) {
            escaped += QStringLiteral("\\t");
        } else if (c.unicode() >= 0x20 && c.unicode() != 0x7f) {
            escaped += c;
        }
    }
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

[[noreturn]] void fail(const QString& path, const QString& why) {
    throw std::runtime_error(
        QStringLiteral("nie można zapisać pliku %1: %2").arg(path, why).toStdString());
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

}  // namespace

QString settings_file_path() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(QStringLiteral("zorva/zorva.ini"));
}

QString read_setting(const QString& key) {
    return read_settings({key}).constFirst();
}

QStringList read_settings(const QStringList& keys) {
    const QSettings file(settings_file_path(), QSettings::IniFormat);
    QStringList values;
    for (const QString& key : keys) {
        values << file.value(key).toString().trimmed();
    }
    return values;
}

bool settings_file_has(const QString& key) {
    QStringList lines;
    try {
        lines = read_settings_text(settings_file_path()).split(QLatin1Char('\n'));
    } catch (const std::runtime_error&) {
        return false;  // a file that cannot be read holds nothing the program can use
    }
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

void write_settings(const std::vector<std::pair<QString, QString>>& values) {
    QString path = settings_file_path();
    const QFileInfo given(path);
    if (given.isSymLink()) {
        // A person who keeps the file elsewhere and links it here keeps it there.
        path = given.symLinkTarget();
    }
    const QFileInfo target(path);
    if (target.exists() && !target.isWritable()) {
        fail(path, QStringLiteral("plik tylko do odczytu"));
    }
    const QString before = read_settings_text(path);
    QString text = before;
    for (const auto& [key, value] : values) {
        text = settings_text_with(text, key, value);
    }
    if (text == before && target.exists()) {
        return;
    }
    if (!QDir().mkpath(target.absolutePath())) {
        fail(path, QStringLiteral("nie można utworzyć folderu"));
    }
    AtomicFile file(path, AtomicFile::Access::OwnerOnly);
    file.write(text.toUtf8());
    file.commit();
}

void write_setting(const QString& key, const QString& value) {
    write_settings({{key, value}});
}

}  // namespace zorva
