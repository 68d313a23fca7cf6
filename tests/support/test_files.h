#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTest>

#include "settings/settings_file.h"

namespace testworld {

// Every file under `folder` whose bytes hold `secret`.
inline QStringList files_holding(const QString& folder, const QString& secret) {
    QStringList found;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(secret.toUtf8())) {
            found << file.fileName();
        }
    }
    return found;
}

// Puts `text` into the program's settings file, as a person or an administrator would.
inline void write_settings_file(const QByteArray& text) {
    QFile file(zorva::settings_file_path());
    QDir().mkpath(QFileInfo(file).absolutePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

}  // namespace testworld
