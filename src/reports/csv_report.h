#pragma once

#include <QByteArray>
#include <string>
#include <vector>

namespace zorva {

// "Data;Tmin [°C];Tmax [°C];Średnia [°C];Opad [mm];Wiatr [km/h];Ciśnienie [hPa]"
extern const char* const kCsvHeader;

// The records of a report as CSV for Polish spreadsheets, from each record's
// JSON text as received: UTF-8 with a byte-order mark, ";" between fields,
// CR LF after every line, the header line first, then one line per record in
// the given order. Dates as YYYY-MM-DD; numbers as written, with a decimal
// comma (12 stays 12, 12.0 becomes 12,0, 1.50 becomes 1,50); a null or
// missing value as an empty field. Throws std::runtime_error for a record
// that is not a JSON object.
QByteArray report_csv(const std::vector<std::string>& record_texts);

}  // namespace zorva
