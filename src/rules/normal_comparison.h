#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "rules/climate_normals.h"
#include "rules/period_summary.h"

namespace zorva {

// How a report's period compares with the place's 1991–2020 climate normal,
// month by month and as a whole: the temperature as a difference from the
// normal's monthly mean, the precipitation as a percentage of the normal's
// total with its class (precipitation_class.h). Records count as in
// period_figures.

// One calendar month the period touches, cut to the period.
struct MonthAgainstNormal {
    int year = 0;
    int month = 0;  // 1 to 12
    int days_in_month = 0;
    int days_covered = 0;  // days of the month inside the period
    std::optional<double> mean_tavg;
    int lacking_tavg = 0;  // covered days without a mean temperature
    std::optional<double> total_prcp;
    int lacking_prcp = 0;
    std::optional<double> normal_tavg;
    // The normal's total pro-rated by the days covered: 12 of 31 days of a
    // 62 mm month make 24 mm.
    std::optional<double> normal_prcp;
};

struct PeriodAgainstNormal {
    std::vector<MonthAgainstNormal> months;  // in calendar order
    // The period's mean of the daily means and its precipitation total, as
    // the summary has them.
    std::optional<double> mean_tavg;
    std::optional<double> total_prcp;
    // The mean of each day's mean temperature less its month's normal, so
    // that every day weighs the same; missing when a month with known days
    // has no normal mean.
    std::optional<double> tavg_difference;
    int lacking_tavg = 0;
    // The period's total against the sum of the pro-rated normals; missing
    // when a month has no normal total or no day of the period has a value.
    std::optional<double> prcp_percent;
    int lacking_prcp = 0;
};

PeriodAgainstNormal period_against_normal(const std::vector<nlohmann::json>& records, QDate from,
                                          QDate to, const ClimateNormals& normals);
// The same from records filed by day once (period_summary.h), as the
// report's summary files them.
PeriodAgainstNormal period_against_normal(const RecordsByDay& records, QDate from, QDate to,
                                          const ClimateNormals& normals);

// A difference as printed: one decimal, its sign always written ("+1.3",
// "-0.4"), and no sign for a difference that rounds to zero ("0.0").
QString signed_one_decimal_text(double value);

// A percentage rounded to one decimal as printed, the value its class is
// judged by.
double printed_percent(double percent);

// The heading of the comparison block.
inline const QString kAgainstNormalTitle = QStringLiteral("Na tle normy 1991–2020");

// One row of the comparison's table: a month, or the whole period last.
struct AgainstNormalRow {
    QString period;               // "Styczeń 2025", "Cały okres"
    QString mean;                 // "-0.1" (°C), or "brak danych"
    QString difference;           // "+1.8" (°C), "brak normy", or "-" without a mean
    QString total;                // "24.0" (mm), or "brak danych"
    QString percent;              // "200.0", "brak normy", or "-" without a total
    QString precipitation_class;  // "skrajnie wilgotny", or "-"
    // Printed under the row when not empty: "niepełny miesiąc: 12 z 31 dni",
    // and the days a figure lacked ("temperatura – brak danych: 1 dzień"),
    // joined by "; ".
    QString note;
};

// The table's column headings, in the order of AgainstNormalRow's cells.
// Units stand in the headings, as in the report's table.
inline const QStringList kAgainstNormalHeadings = {
    QStringLiteral("Okres"),     QStringLiteral("Temp. śr. [°C]"), QStringLiteral("Od normy [°C]"),
    QStringLiteral("Opad [mm]"), QStringLiteral("% normy"),        QStringLiteral("Klasa opadu")};

// The comparison as the summary page prints it: a row for each month, then
// one for the whole period. Numbers as the summary writes them, without
// their units.
std::vector<AgainstNormalRow> against_normal_rows(const PeriodAgainstNormal& comparison);

// The note under the block: what the percentages and classes mean.
QString against_normal_note();

}  // namespace zorva
