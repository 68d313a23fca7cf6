#include "rules/months.h"

namespace zorva {

const std::vector<std::pair<QString, QString>>& MIESIACE_MAP() {
    static const std::vector<std::pair<QString, QString>> table = {
        {QStringLiteral("01"), QStringLiteral("Styczeń")},
        {QStringLiteral("02"), QStringLiteral("Luty")},
        {QStringLiteral("03"), QStringLiteral("Marzec")},
        {QStringLiteral("04"), QStringLiteral("Kwiecień")},
        {QStringLiteral("05"), QStringLiteral("Maj")},
        {QStringLiteral("06"), QStringLiteral("Czerwiec")},
        {QStringLiteral("07"), QStringLiteral("Lipiec")},
        {QStringLiteral("08"), QStringLiteral("Sierpień")},
        {QStringLiteral("09"), QStringLiteral("Wrzesień")},
        {QStringLiteral("10"), QStringLiteral("Październik")},
        {QStringLiteral("11"), QStringLiteral("Listopad")},
        {QStringLiteral("12"), QStringLiteral("Grudzień")},
    };
    return table;
}

std::optional<QString> MIESIACE_ODWROTNE(const QString& name) {
    for (const auto& [number, month] : MIESIACE_MAP()) {
        if (month == name) {
            return number;
        }
    }
    return std::nullopt;
}

QString month_name(int month) {
    return MIESIACE_MAP().at(static_cast<size_t>(month - 1)).second;
}

QStringList month_names() {
    QStringList names;
    for (const auto& entry : MIESIACE_MAP()) {
        names << entry.second;
    }
    return names;
}

}  // namespace zorva
