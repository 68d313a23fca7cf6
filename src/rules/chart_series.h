#pragma once

#include <QDate>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

namespace zorva {

// One point of the report's charts: a day, or a week or month of days, with
// what is known of it. A value that is not known is absent, never zero.
struct ChartPoint {
    QDate first;
    QDate last;  // == first for a day
    std::optional<double> tmin;
    std::optional<double> tmax;
    std::optional<double> tavg;
    std::optional<double> prcp;
};

enum class Grouping { Days, Weeks, Months };

// Days up to this span are drawn one by one; longer ranges are grouped.
constexpr int kLongestDailyChart = 120;
// Weeks up to this span (two years), months beyond.
constexpr int kLongestWeeklyChart = 731;

// The days of records in the given order, those whose "date" names no day
// left out. A member that is not a number (null, missing, a text) is absent.
std::vector<ChartPoint> chart_days(const std::vector<nlohmann::json>& records);

// How a span of `days` days, both ends counted, is drawn.
Grouping grouping_for(int days);

// The points in date order, gathered into weeks (Monday to Sunday) or
// calendar months: the lowest Tmin, the highest Tmax, the mean of the means
// and the sum of the precipitation of the days that have them. A group
// without any value of a kind has none. Days are returned sorted.
std::vector<ChartPoint> grouped(std::vector<ChartPoint> days, Grouping grouping);

// Runs of neighbouring points that all have `member`, as [begin, end) index
// pairs: a missing value, or a day or group missing between two points,
// ends a run, so a line never bridges a gap.
std::vector<std::pair<std::size_t, std::size_t>> value_runs(
    const std::vector<ChartPoint>& points, std::optional<double> ChartPoint::*member);

}  // namespace zorva
