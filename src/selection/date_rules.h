#pragma once

#include <QDate>
#include <QStringList>

namespace zorva {

class ReadOnlyCombo;

// The oldest year any year list offers.
constexpr int kOldestYear = 2016;

// Gregorian: February has 29 days in years divisible by 4, except century
// years not divisible by 400.
int days_in_month(int year, int month);

// "2026", "2025", ... "2016": from `newest_year` down to the oldest year;
// empty when `newest_year` is older than that.
QStringList year_entries(int newest_year);

// "01" ... up to `count`.
QStringList day_entries(int count);

// The day list rule: gives the day list exactly the days of the month and
// year shown in the other two lists, keeping the shown day when it still
// exists and falling back to "01" otherwise. When the month or the year
// cannot be read, nothing changes.
void update_days_for(ReadOnlyCombo* combo_day, ReadOnlyCombo* combo_month,
                     ReadOnlyCombo* combo_year);

// The date that a row's three lists show. Throws std::invalid_argument when
// the month has no number or the texts form no existing date.
QDate build_date_from_combos(const ReadOnlyCombo* day_cb, const ReadOnlyCombo* month_cb,
                             const ReadOnlyCombo* year_cb);

}  // namespace zorva
