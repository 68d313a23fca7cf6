#pragma once

#include <QString>
#include <nlohmann/json.hpp>

namespace zorva {

// A report cell's text for a value: "-" for null, a missing member or a
// text that shows nothing, otherwise what the weather view shows (`fmt`): 0.0 stays 0.0.
QString _v(const nlohmann::json& value);

// A report cell's text for a date: "-" for null, a missing member or an
// empty text; "YYYY-MM-DD" (month and day of one or two digits, an existing
// day), optionally followed by white space and "HH:MM:SS", as DD-MM-YYYY;
// anything else trimmed and without format and control characters.
QString fmt_date_ddmmyyyy(const nlohmann::json& date_val);

}  // namespace zorva
