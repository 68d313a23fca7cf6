#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace zorva {

// Two-digit month number to its Polish name, in month order.
inline const std::vector<std::pair<QString, QString>> MIESIACE_MAP = {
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

// The inverse: a month name to its two-digit number. Names must match
// exactly, Polish letters included ("Pazdziernik" has no number).
std::optional<QString> MIESIACE_ODWROTNE(const QString& name);

// The name of month 1 to 12.
QString month_name(int month);

// The twelve names, "Styczeń" first.
QStringList month_names();

}  // namespace zorva
