#pragma once

#include <QFont>
#include <QString>
#include <vector>

namespace zorva {

// One value label of the weather view: the text around the value and the
// colour it takes while it shows one.
struct ValueLabelText {
    const char* key;
    QString before;  // up to the value
    QString after;   // the unit after the value
    QString active_colour;
};

// The six labels in key order: tmin, tmax, tavg, prcp, wspd, pres.
extern const std::vector<ValueLabelText> VALUE_LABELS;

inline const QString PLACEHOLDER_COLOR = QStringLiteral("#9a9a9a");

// "Tmin: —°C" and so on: the text while no value is shown (empty for an
// unknown key).
QString PLACEHOLDER_TEXT(const QString& key);
// The colour a label takes while it shows a value (invalid name for an
// unknown key).
QString ACTIVE_COLORS(const QString& key);
// The label's text with the value text `value` in place of the dash.
QString value_label_text(const QString& key, const QString& value);
// The same, with the value cut short with "…" where the whole text would be
// wider than `room` pixels in `font`: the name and the unit always show.
QString fitted_value_label_text(const QString& key, const QString& value, const QFont& font,
                                int room);

}  // namespace zorva
