#pragma once

// What the web site's tests share: where a month's summary image lives, and
// the moment a test's program starts.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <string>

namespace testworld {

// "/app/zestawienia/2024/09.png": the path of a month's summary image.
inline std::string image_path(int year, int month) {
    return QStringLiteral("/app/zestawienia/%1/%2.png")
        .arg(year)
        .arg(month, 2, 10, QLatin1Char('0'))
        .toStdString();
}

inline std::string image_path(QDate month) {
    return image_path(month.year(), month.month());
}

// Ten in the morning of that day.
inline QDateTime at(int year, int month, int day) {
    return QDateTime(QDate(year, month, day), QTime(10, 0));
}

}  // namespace testworld
