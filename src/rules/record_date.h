#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace zorva {

// The day a daily record's "date" text names: "YYYY-MM-DD" (month and day of
// one or two digits, an existing day), optionally followed by white space and
// a valid "HH:MM:SS"; surrounding white space is ignored. Anything else names
// no day.
std::optional<QDate> record_day(const QString& date_text);

}  // namespace zorva
