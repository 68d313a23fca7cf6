#pragma once

// What the report tests share: the weather service's answer for January 2025
// and picking a range of it in the reports view.

#include <QByteArray>
#include <QString>
#include <string>

#include "app/zorva_app.h"
#include "lists/read_only_combo.h"

namespace testworld {

// The service's answer for January 2025 from `first` to `last`.
inline std::string january(int first, int last) {
    std::string body = R"({"meta":{},"data":[)";
    for (int day = first; day <= last; ++day) {
        body += QStringLiteral(R"({"date":"2025-01-%1","tmin":-2.0,"tmax":3.5,"tavg":null,)"
                               R"("prcp":0.0,"wspd":210.0,"pres":1009.6}%2)")
                    .arg(day, 2, 10, QLatin1Char('0'))
                    .arg(day < last ? "," : "")
                    .toStdString();
    }
    return body + "]}";
}

inline const std::string kJanuary = january(1, 31);

inline void set_row(zorva::ReadOnlyCombo* day, zorva::ReadOnlyCombo* month,
                    zorva::ReadOnlyCombo* year, const char* d, const char* m, const char* y) {
    year->pick(QString::fromUtf8(y));
    month->pick(QString::fromUtf8(m));
    day->set_text(QString::fromUtf8(d));
}

// Picks January `first` to `last` 2025 in the reports view.
inline void choose_january(zorva::ZorvaApp& app, int first = 1, int last = 31) {
    const QByteArray from = QByteArray::number(first).rightJustified(2, '0');
    const QByteArray to = QByteArray::number(last).rightJustified(2, '0');
    set_row(app.combo_r_od_dzien, app.combo_r_od_miesiac, app.combo_r_od_rok, from.constData(),
            "Styczeń", "2025");
    set_row(app.combo_r_do_dzien, app.combo_r_do_miesiac, app.combo_r_do_rok, to.constData(),
            "Styczeń", "2025");
}

}  // namespace testworld
