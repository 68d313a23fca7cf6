/*
 * Turns weather records into points a chart can draw. Records become day points, the length of the
 * span picks a grouping, and the days are sorted and merged into weeks or months. The points are
 * then cut into unbroken runs, one value kind at a time. Unknown values stay empty optionals
 * throughout, and the run search relies on points in date order.
 */
#include "rules/chart_series.h"

#include <algorithm>

#include "rules/record_date.h"

namespace zorva {
namespace {

std::optional<double> number(const nlohmann::json& record, const char* key) {
    const auto member = record.find(key);
    if (member == record.end() || !member->is_number()) {
        return std::nullopt;
    }
    return member->get<double>();
}

QDate group_start(QDate day, Grouping grouping) {
    switch (grouping) {
        case Grouping::Weeks:
            // dayOfWeek() is 1 for Monday to 7 for Sunday, so a Wednesday (3) moves back two days.
            return day.addDays(1 - day.dayOfWeek());
        case Grouping::Months:
            return QDate(day.year(), day.month(), 1);
        case Grouping::Days:
            break;
    }
    return day;
}

QDate group_end(QDate start, Grouping grouping) {
    switch (grouping) {
        case Grouping::Weeks:
            return start.addDays(6);
        case Grouping::Months:
            // Going through the next month's first day gets the length right: 1 February 2024
            // gives 29 February.
            return start.addMonths(1).addDays(-1);
        case Grouping::Days:
            break;
    }
    return start;
}

// Gathers one kind of value of a group: the lowest, the highest, a mean or a sum.
struct Gathered {
    std::optional<double> lowest, highest, sum;
    double mean_sum = 0;
    int mean_count = 0;
};

}  // namespace

std::vector<ChartPoint> chart_days(const std::vector<nlohmann::json>& records) {
    std::vector<ChartPoint> days;
    for (const nlohmann::json& record : records) {
        const std::optional<QDate> day = day_of_record(record);
        if (!day) {
            continue;
        }
        days.push_back({*day, *day, number(record, "tmin"), number(record, "tmax"),
                        number(record, "tavg"), number(record, "prcp")});
    }
    return days;
}

Grouping grouping_for(int days) {
    // Both limits are inclusive: 120 days stay daily, 121 become weekly, 731 are still weekly and
    // 732 monthly.
    if (days <= kLongestDailyChart) {
        return Grouping::Days;
    }
    return days <= kLongestWeeklyChart ? Grouping::Weeks : Grouping::Months;
}

std::vector<ChartPoint> grouped(std::vector<ChartPoint> days, Grouping grouping) {
    // The grouping loop below passes over the days once and needs them in order; days with equal
    // dates keep their input order.
    std::stable_sort(days.begin(), days.end(),
                     [](const ChartPoint& a, const ChartPoint& b) { return a.first < b.first; });
    if (grouping == Grouping::Days) {
        return days;
    }
    std::vector<ChartPoint> groups;
    std::size_t i = 0;
    while (i < days.size()) {
        const QDate start = group_start(days[i].first, grouping);
        const QDate end = group_end(start, grouping);
        Gathered tmin, tmax, tavg, prcp;
        // Shares `i` with the outer loop. The group's first day is never past `end`, so each round
        // consumes at least one day.
        for (; i < days.size() && days[i].first <= end; ++i) {
            const ChartPoint& day = days[i];
            if (day.tmin) {
                tmin.lowest = tmin.lowest ? std::min(*tmin.lowest, *day.tmin) : *day.tmin;
            }
            if (day.tmax) {
                tmax.highest = tmax.highest ? std::max(*tmax.highest, *day.tmax) : *day.tmax;
            }
            if (day.tavg) {
                tavg.mean_sum += *day.tavg;
                ++tavg.mean_count;
            }
            if (day.prcp) {
                // A sum starts only at the first known value, so a dry week gives 0 and an
                // unmeasured one stays empty.
                prcp.sum = prcp.sum.value_or(0) + *day.prcp;
            }
        }
        // The group spans its whole week or month even when days are missing, so consecutive
        // groups still touch in value_runs.
        ChartPoint group{start, end, tmin.lowest, tmax.highest, std::nullopt, prcp.sum};
        // Divides by the days that have a mean: 10, unknown and 14 give 12.
        if (tavg.mean_count > 0) {
            group.tavg = tavg.mean_sum / tavg.mean_count;
        }
        groups.push_back(group);
    }
    return groups;
}

std::vector<std::pair<std::size_t, std::size_t>> value_runs(
    const std::vector<ChartPoint>& points, std::optional<double> ChartPoint::*member) {
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!(points[i].*member)) {
            continue;
        }
        // A run ending at `i` means point `i - 1` had the value, which also keeps that index
        // valid. With only point 2 of four adjacent days empty, the runs are [0, 2) and [3, 4).
        const bool continues = !runs.empty() && runs.back().second == i &&
                               points[i - 1].last.addDays(1) == points[i].first;
        if (continues) {
            runs.back().second = i + 1;
        } else {
            runs.emplace_back(i, i + 1);
        }
    }
    return runs;
}

}  // namespace zorva
