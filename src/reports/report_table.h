#pragma once

#include <QString>

namespace zorva {

// The weather report's table: its columns left to right (heading, width in
// millimetres, the record member shown), its row heights, and the
// disclaimer that closes the report.
struct ReportColumn {
    const char* heading;
    double width;
    const char* field;
};

inline constexpr ReportColumn kReportColumns[] = {
    {"Data", 20, "date"},
    {"Temp. min. [°C]", 30, "tmin"},
    {"Temp. max. [°C]", 31, "tmax"},
    {"Temp. śr. [°C]", 27, "tavg"},
    {"Opad [mm]", 22, "prcp"},
    {"Wiatr [km/h]", 25, "wspd"},
    {"Ciś. [hPa]", 20, "pres"},
};
inline constexpr double kReportHeaderRowHeight = 8;
inline constexpr double kReportRowHeight = 6;

inline const QString kReportDisclaimer = QStringLiteral(
    "Niniejszy raport ma charakter wyłącznie informacyjny i poglądowy. Nie stanowi dokumentu "
    "oficjalnego i przeznaczony jest do użytku prywatnego. Dane pogodowe pochodzą ze źródeł "
    "publicznych i mogą różnić się od oficjalnych pomiarów instytucji meteorologicznych.");

}  // namespace zorva
