#pragma once

#include <QString>
#include <nlohmann/json.hpp>

namespace zorva {

// One value of a daily record as the weather view shows it:
// - null: "brak";
// - a whole JSON number (no fraction, no exponent): its digits (1013, -3, 0);
// - any other number: the shortest text that reads back as the same double,
//   with at least one digit after the point (1013.0, 12.3, -0.0), in exponent
//   form below 1e-4 and from 1e16 on (1e-05, 1.234e-07, 1.5e+16);
// - a text: the text itself;
// - true, false, arrays and objects: their compact JSON text;
// in each case without format and control characters (see plain_text.h).
QString fmt(const nlohmann::json& value);

// `fmt` of a record's member; a member the record lacks counts as null.
QString fmt_member(const nlohmann::json& record, const char* key);

// The shortest round-trip text of a double by the rules above.
QString shortest_double_text(double value);

}  // namespace zorva
