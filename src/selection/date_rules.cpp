/*
 * Holds the calendar rules behind the date lists. update_days_for reads the month and year lists
 * and refills the day list through days_in_month and day_entries; build_date_from_combos turns the
 * three shown texts into a QDate. The lists themselves hold the state.
 */
#include "selection/date_rules.h"

#include <stdexcept>

#include "lists/read_only_combo.h"
#include "rules/date_text.h"
#include "rules/months.h"

namespace zorva {

int days_in_month(int year, int month) {
    switch (month) {
        case 2: {
            // 2024 and 2000 are leap years, 1900 is not.
            const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
            return leap ? 29 : 28;
        }
        case 4:
        case 6:
        case 9:
        case 11:
            return 30;
        // A number outside 1 to 12 also ends up here.
        default:
            return 31;
    }
}

QStringList year_entries(int newest_year) {
    QStringList years;
    for (int year = newest_year; year >= kOldestYear; --year) {
        years << QString::number(year);
    }
    return years;
}

QStringList day_entries(int count) {
    QStringList days;
    for (int day = 1; day <= count; ++day) {
        days << two_digits(day);
    }
    return days;
}

void update_days_for(ReadOnlyCombo* combo_day, ReadOnlyCombo* combo_month,
                     ReadOnlyCombo* combo_year) {
    const std::optional<QString> month = MIESIACE_ODWROTNE(combo_month->text());
    bool year_ok = false;
    const int year = combo_year->text().trimmed().toInt(&year_ok);
    if (!month || !year_ok) {
        return;
    }
    // Read before the entries are replaced, so the day to keep is known whatever set_entries does
    // to the shown text.
    const QString shown = combo_day->text();
    const QStringList days = day_entries(days_in_month(year, month->toInt()));
    combo_day->set_entries(days);
    // With "31" shown, a change to April gives "01", not "30". first() always has an entry, as no
    // month has fewer than 28 days.
    combo_day->set_text(days.contains(shown) ? shown : days.first());
}

QDate build_date_from_combos(const ReadOnlyCombo* day_cb, const ReadOnlyCombo* month_cb,
                             const ReadOnlyCombo* year_cb) {
    const std::optional<QString> month = MIESIACE_ODWROTNE(month_cb->text());
    if (!month) {
        throw std::invalid_argument("nieznany miesiąc");
    }
    const QString text =
        year_cb->text() + QLatin1Char('-') + *month + QLatin1Char('-') + day_cb->text();
    // Refuses a day the month lacks, such as "2025-02-30", and needs two-digit month and day
    // texts.
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid()) {
        throw std::invalid_argument("nieistniejąca data");
    }
    return date;
}

}  // namespace zorva
