/*
 * Builds the texts and colours of the weather value labels from one table, VALUE_LABELS. Each
 * function looks its key up through label_text_for, and an unknown key gives an empty text.
 */
#include "weather/value_labels.h"

#include <QFontMetrics>
#include <algorithm>

namespace zorva {
namespace {

const QString kDash = QStringLiteral("—");

// The pointer leads into VALUE_LABELS itself, so callers must test it for null but never free it.
const ValueLabelText* label_text_for(const QString& key) {
    for (const ValueLabelText& text : VALUE_LABELS) {
        if (key == QLatin1String(text.key)) {
            return &text;
        }
    }
    return nullptr;
}

}  // namespace

// Order matters: the weather view takes entries 0 to 2 for its upper row and 3 to 5 for its lower
// one.
const std::vector<ValueLabelText> VALUE_LABELS = {
    {"tmin", QStringLiteral("Tmin: "), QStringLiteral("°C"), QStringLiteral("blue")},
    {"tmax", QStringLiteral("Tmax: "), QStringLiteral("°C"), QStringLiteral("red")},
    {"tavg", QStringLiteral("Śr: "), QStringLiteral("°C"), QStringLiteral("orange")},
    {"prcp", QStringLiteral("Opad: "), QStringLiteral(" mm"), QStringLiteral("#2b7a0b")},
    {"wspd", QStringLiteral("Wiatr: "), QStringLiteral(" km/h"), QStringLiteral("#444")},
    {"pres", QStringLiteral("Ciśn: "), QStringLiteral(" hPa"), QStringLiteral("#6a0dad")},
};

QString PLACEHOLDER_TEXT(const QString& key) {
    return value_label_text(key, kDash);
}

QString ACTIVE_COLORS(const QString& key) {
    const ValueLabelText* text = label_text_for(key);
    return text != nullptr ? text->active_colour : QString();
}

QString value_label_text(const QString& key, const QString& value) {
    const ValueLabelText* text = label_text_for(key);
    return text != nullptr ? text->before + value + text->after : QString();
}

QString fitted_value_label_text(const QString& key, const QString& value, const QFont& font,
                                int room) {
    const ValueLabelText* text = label_text_for(key);
    if (text == nullptr) {
        return {};
    }
    const QFontMetrics metrics(font);
    // Only the value gives way. With a room of 190 and 70 taken by the name and unit, the value
    // gets 120; if those two alone exceed the room, the width is held at 0 rather than going
    // negative.
    const int around = metrics.horizontalAdvance(text->before + text->after);
    return text->before + metrics.elidedText(value, Qt::ElideRight, std::max(room - around, 0)) +
           text->after;
}

}  // namespace zorva
