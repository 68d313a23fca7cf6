#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace zorva {

// Two-digit month number to its Polish name, in month order.
const std::vector<std::pair<QString, QString>>& MIESIACE_MAP();

// The inverse: a month name to its two-digit number. Names must match
// exactly, Polish letters included ("Pazdziernik" has no number).
std::optional<QString> MIESIACE_ODWROTNE(const QString& name);

// The name of month 1 to 12.
QString month_name(int month);

// The twelve names, "Styczeń" first.
QStringList month_names();

}  // namespace zorva
