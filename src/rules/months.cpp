/*
 * Searches MIESIACE_MAP by name, or indexes it by month number.
 */
#include "rules/months.h"

namespace zorva {

std::optional<QString> MIESIACE_ODWROTNE(const QString& name) {
    for (const auto& [number, month] : MIESIACE_MAP) {
        if (month == name) {
            return number;
        }
    }
    return std::nullopt;
}

QString month_name(int month) {
    // Month 0 wraps to a huge index, so at() throws std::out_of_range, as it does for 13.
    return MIESIACE_MAP.at(static_cast<size_t>(month - 1)).second;
}

QStringList month_names() {
    QStringList names;
    for (const auto& entry : MIESIACE_MAP) {
        names << entry.second;
    }
    return names;
}

}  // namespace zorva
