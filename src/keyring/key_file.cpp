#include "keyring/key_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <algorithm>
#include <stdexcept>

#include "net/settings.h"

namespace zorva {
namespace {

bool is_key_line(const QString& line) {
    static const QRegularExpression key_line(QStringLiteral("^\\s*API_KEY\\s*="));
    return key_line.match(line).hasMatch();
}

// Quoted, so that the INI reader takes the value as one text whatever it
// holds (a comma would otherwise make it a list).
QString key_line_for(const QString& key) {
    QString escaped = key;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QStringLiteral("API_KEY=\"%1\"").arg(escaped);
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

[[noreturn]] void fail(const QString& path, const QString& why) {
    throw std::runtime_error(
        QStringLiteral("nie można zapisać pliku %1: %2").arg(path, why).toStdString());
}

}  // namespace

QString settings_text_with_key(const QString& text, const QString& key) {
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.constLast().isEmpty()) {
        lines.removeLast();
    }
    lines.erase(std::remove_if(lines.begin(), lines.end(), is_key_line), lines.end());
    if (!key.isEmpty()) {
        // Before the first section, or right under [General], the section
        // that keys outside any section belong to.
        qsizetype at = 0;
        if (!lines.isEmpty() && lines.constFirst().trimmed() == QStringLiteral("[General]")) {
            at = 1;
        }
        lines.insert(at, key_line_for(key));
    }
    return lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void write_key_to_settings_file(const QString& key) {
    const QString path = settings_file_path();
    const QString text = settings_text_with_key(read_settings_text(path), key);
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        fail(path, QStringLiteral("nie można utworzyć folderu"));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        fail(path, file.errorString());
    }
    // Owner only before a byte of the key is written.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        fail(path, QStringLiteral("nie można ustawić uprawnień 0600"));
    }
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        fail(path, file.errorString());
    }
}

bool settings_file_holds_key() {
    QFile file(settings_file_path());
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    return std::any_of(lines.begin(), lines.end(), is_key_line);
}

}  // namespace zorva
