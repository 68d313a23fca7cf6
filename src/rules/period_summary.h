#pragma once

#include <QDate>
#include <QString>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace zorva {

// What a report's period comes to: the figures a claim or a site diary asks
// for, computed from the daily records over the period from `from` to `to`
// (both ends counted). A record counts when its "date" names a day of the
// period (`record_day`); of two records of one day the first counts. A value
// counts when it is a JSON number; null, a missing member or a text is
// missing and is left out of its figure.

// An extreme value and the day it was reached. Values are compared as
// numbers; on a tie the first date wins, whatever order the records came in.
// `value` is the record's number as received (12 stays 12, 12.0 stays 12.0).
struct DatedValue {
    nlohmann::json value;
    QDate date;
};

// A run of days, both ends counted.
struct DayRun {
    QDate first;
    QDate last;
    int days = 0;
};

// How many days of the period lacked one kind of value (no record counts as
// lacking every value).
struct Lacking {
    int tmin = 0, tmax = 0, tavg = 0, prcp = 0, wspd = 0, pres = 0;
};

struct PeriodFigures {
    int days_in_period = 0;
    int days_with_data = 0;           // days of the period that have a record
    std::optional<double> mean_tavg;  // mean of the daily means
    std::optional<DatedValue> lowest_tmin;
    std::optional<DatedValue> highest_tmax;
    std::optional<double> total_prcp;
    // Days with precipitation of at least 0.1, 1 and 10 mm (known values only).
    int days_prcp_0_1 = 0;
    int days_prcp_1 = 0;
    int days_prcp_10 = 0;
    // The longest run of consecutive days whose precipitation is known and
    // below 0.1 mm; a day without a record or without the value ends a run.
    // The first of equally long runs. Absent when there is no such day.
    std::optional<DayRun> longest_dry_run;
    int frost_days = 0;  // Tmin < 0 °C (-0.0 is not below zero)
    int ice_days = 0;    // Tmax < 0 °C
    int warm_days = 0;   // Tmax > 25 °C
    int hot_days = 0;    // Tmax > 30 °C
    std::optional<DatedValue> highest_wspd;
    std::optional<DatedValue> lowest_pres;
    std::optional<DatedValue> highest_pres;
    Lacking lacking;
};

PeriodFigures period_figures(const std::vector<nlohmann::json>& records, QDate from, QDate to);

// The records by the day they name, the first of a day kept, in date order
// (which ties and runs depend on); records that name no day are left out.
using RecordsByDay = std::map<QDate, const nlohmann::json*>;
RecordsByDay records_by_day(const std::vector<nlohmann::json>& records);
// The same figures from records filed once, for a caller that cuts one set
// of records into many periods.
PeriodFigures period_figures(const RecordsByDay& records, QDate from, QDate to);

// One line of the summary as the report prints it: a label and its figure.
struct SummaryLine {
    QString label;
    QString value;
};

// The heading of the summary block.
inline const QString kPeriodSummaryTitle = QStringLiteral("Podsumowanie okresu");

// The figures as lines, in the order listed in PeriodFigures. Numbers are
// written as the report's table writes them (a point before decimals); a
// computed mean or total is rounded to one decimal place first, and -0.0
// after rounding is written 0.0. Dates are DD-MM-YYYY. A figure that lacked
// some days says so after it ("3.4 °C; brak danych: 3 dni"); a figure without
// any value, or a count of days none of which had its value, is "brak
// danych"; known precipitation without a dry day is a dry run of "0 dni". A
// number and its unit are joined by UNIT_SPACE.
std::vector<SummaryLine> period_summary_lines(const PeriodFigures& figures);

// A computed figure as the summary writes it: rounded to one decimal place
// (halves away from zero), always with that decimal, -0.0 as 0.0.
QString one_decimal_text(double value);

// The definitions printed in a short note under the block.
QString period_summary_note();

}  // namespace zorva
