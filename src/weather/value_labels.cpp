#include "weather/value_labels.h"

namespace zorva {
namespace {

const QString kDash = QStringLiteral("—");

const ValueLabelSpec* spec_for(const QString& key) {
    for (const ValueLabelSpec& spec : VALUE_LABELS()) {
        if (key == QLatin1String(spec.key)) {
            return &spec;
        }
    }
    return nullptr;
}

}  // namespace

const std::vector<ValueLabelSpec>& VALUE_LABELS() {
    static const std::vector<ValueLabelSpec> labels = {
        {"tmin", QStringLiteral("Tmin: "), QStringLiteral("°C"), QStringLiteral("blue")},
        {"tmax", QStringLiteral("Tmax: "), QStringLiteral("°C"), QStringLiteral("red")},
        {"tavg", QStringLiteral("Śr: "), QStringLiteral("°C"), QStringLiteral("orange")},
        {"prcp", QStringLiteral("Opad: "), QStringLiteral(" mm"), QStringLiteral("#2b7a0b")},
        {"wspd", QStringLiteral("Wiatr: "), QStringLiteral(" km/h"), QStringLiteral("#444")},
        {"pres", QStringLiteral("Ciśn: "), QStringLiteral(" hPa"), QStringLiteral("#6a0dad")},
    };
    return labels;
}

QString PLACEHOLDER_TEXT(const QString& key) {
    return value_label_text(key, kDash);
}

QString ACTIVE_COLORS(const QString& key) {
    const ValueLabelSpec* spec = spec_for(key);
    return spec != nullptr ? spec->active_colour : QString();
}

QString value_label_text(const QString& key, const QString& value) {
    const ValueLabelSpec* spec = spec_for(key);
    return spec != nullptr ? spec->before + value + spec->after : QString();
}

}  // namespace zorva
