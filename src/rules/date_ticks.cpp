/*
 * Places and labels the ticks of a date axis, by days for short periods and by calendar months for
 * longer ones, as grouping_for decides. Each branch picks the first step in a rising list that
 * passes its test against max_ticks, then walks the dates and collects ticks. The year line is
 * filled in afterwards, in one pass over the finished ticks, because it depends on the tick
 * before.
 */
#include "rules/date_ticks.h"

#include "rules/chart_series.h"

namespace zorva {
namespace {

void mark_year_changes(std::vector<DateTick>& ticks) {
    // No QDate has year 0, so the first tick differs and gets its year.
    int shown_year = 0;
    for (DateTick& tick : ticks) {
        if (tick.day.year() != shown_year && tick.year.isEmpty()) {
            tick.year = QString::number(tick.day.year());
        }
        shown_year = tick.day.year();
    }
}

std::vector<DateTick> day_ticks(QDate first, QDate last, int max_ticks) {
    const qint64 span = first.daysTo(last);
    qint64 step = 14;
    for (const qint64 candidate : {1, 2, 5, 7, 14}) {
        // Both ends count, hence the + 1: a span of 20 days with 10 ticks allowed rejects 1 (21
        // ticks) and 2 (11) and takes 5 (5 ticks).
        if (span / candidate + 1 <= max_ticks) {
            step = candidate;
            break;
        }
    }
    std::vector<DateTick> ticks;
    for (QDate day = first; day <= last; day = day.addDays(step)) {
        ticks.push_back({day, day.toString(QStringLiteral("dd-MM")), {}});
    }
    mark_year_changes(ticks);
    return ticks;
}

std::vector<DateTick> month_ticks(QDate first, QDate last, int max_ticks) {
    const QDate first_month(first.year(), first.month(), 1);
    const int months = (last.year() - first.year()) * 12 + last.month() - first.month() + 1;
    int step = 0;
    for (const int candidate : {1, 2, 3, 6, 12, 24, 60, 120}) {
        step = candidate;
        if (months / candidate <= max_ticks) {
            break;
        }
    }
    std::vector<DateTick> ticks;
    for (QDate day = first_month; day <= last; day = day.addMonths(1)) {
        // Counting months from a fixed origin ties ticks to the calendar, not to the period's
        // start: step 3 gives January, April, July and October, step 24 January of even years.
        const int index = day.year() * 12 + day.month() - 1;
        if (day < first || index % step != 0) {
            continue;
        }
        if (step >= 12) {
            ticks.push_back({day, QString::number(day.year()), {}});
        } else {
            ticks.push_back({day, short_month_name(day.month()), {}});
        }
    }
    if (step < 12) {
        mark_year_changes(ticks);
    }
    return ticks;
}

}  // namespace

QString short_month_name(int month) {
    static const QString names[] = {
        QStringLiteral("sty"), QStringLiteral("lut"), QStringLiteral("mar"), QStringLiteral("kwi"),
        QStringLiteral("maj"), QStringLiteral("cze"), QStringLiteral("lip"), QStringLiteral("sie"),
        QStringLiteral("wrz"), QStringLiteral("paź"), QStringLiteral("lis"), QStringLiteral("gru")};
    return month >= 1 && month <= 12 ? names[month - 1] : QString();
}

std::vector<DateTick> date_ticks(QDate first, QDate last, int max_ticks) {
    if (!first.isValid() || !last.isValid() || last < first) {
        return {};
    }
    if (grouping_for(static_cast<int>(first.daysTo(last)) + 1) == Grouping::Days) {
        return day_ticks(first, last, max_ticks);
    }
    return month_ticks(first, last, max_ticks);
}

}  // namespace zorva
