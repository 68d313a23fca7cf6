#pragma once

#include <QDate>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace zorva {

// The day a daily record's "date" text names: "YYYY-MM-DD" (month and day of
// one or two digits, an existing day), optionally followed by white space and
// a valid "HH:MM:SS"; surrounding white space and format and control
// characters (plain_text.h) are ignored. Anything else names no day.
std::optional<QDate> record_day(const QString& date_text);

// The day a daily record names: its "date" text read as above. None for a
// record that is not a JSON object or whose "date" is missing or not a text.
std::optional<QDate> day_of_record(const nlohmann::json& record);

}  // namespace zorva
