#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QWidget>

namespace testworld {

// The folder "screenshots" beside the test programs, where GUI tests leave
// pictures of what they looked at for a reviewer.
inline QString screenshot_folder() {
    const QString folder =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("screenshots"));
    QDir().mkpath(folder);
    return folder;
}

inline void save_screenshot(QWidget* window, const QString& name) {
    window->grab().save(QDir(screenshot_folder()).filePath(name + QStringLiteral(".png")));
}

}  // namespace testworld
