#pragma once

#include <QString>
#include <nlohmann/json.hpp>

namespace zorva {

// What a screen reader says for one value of a daily record, in words a
// listener follows: the number as the weather view shows it, with "minus"
// for its sign and a decimal comma ("minus 25,5"), and the unit spoken in
// the form Polish takes after that number ("1 stopień", "2 stopnie",
// "5 stopni", "25,5 stopnia"). `key` is one of tmin, tmax, tavg, prcp,
// wspd, pres. A missing or null value says "brak danych"; a value that is
// not a number says its text, with no unit.
QString spoken_value(const char* key, const nlohmann::json& record);

// The outcome of a lookup in one short announcement: the status, then the
// six values ("Dane pobrane. Temperatura minimalna minus 25,5 stopnia,
// maksymalna …. Opad 0 milimetrów. Wiatr …. Ciśnienie ….").
QString spoken_weather(const QString& status, const nlohmann::json& record);

}  // namespace zorva
