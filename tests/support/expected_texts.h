#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace testworld {

// The "Miesiąc" list's entry for `month` ("Luty 2024"), written out here so
// that a test of the list does not take its expected entries from the
// program's own rule.
inline QString expected_month_entry(QDate month) {
    static const QStringList names = {
        QStringLiteral("Styczeń"),     QStringLiteral("Luty"),     QStringLiteral("Marzec"),
        QStringLiteral("Kwiecień"),    QStringLiteral("Maj"),      QStringLiteral("Czerwiec"),
        QStringLiteral("Lipiec"),      QStringLiteral("Sierpień"), QStringLiteral("Wrzesień"),
        QStringLiteral("Październik"), QStringLiteral("Listopad"), QStringLiteral("Grudzień"),
    };
    return names.at(month.month() - 1) + QLatin1Char(' ') + QString::number(month.year());
}

}  // namespace testworld
