/*
 * Sets a period's temperature and precipitation against monthly climate normals and turns the
 * result into table cells. The period is cut at month ends, period_figures supplies the figures of
 * each piece, and running sums build the whole period's values from them. PeriodAgainstNormal
 * carries plain numbers, with empty optionals for what can't be computed. against_normal_rows
 * gives those their wording through fill_cells, for months and the whole period alike.
 */
#include "rules/normal_comparison.h"

#include <algorithm>
#include <cmath>

#include "rules/months.h"
#include "rules/precipitation_class.h"
#include "rules/unit_space.h"

namespace zorva {
namespace {

const char* const kMissing = "brak danych";

QString days_text(int days) {
    return QString::number(days) + UNIT_SPACE +
           (days == 1 ? QStringLiteral("dzień") : QStringLiteral("dni"));
}

// The table's word for a figure that does not apply ("-"), as the report's
// table writes a gap.
const QString kGap = QStringLiteral("-");

std::optional<double> percent_of(double total, const std::optional<double>& normal) {
    // A normal of no precipitation at all has no percentage.
    if (!normal || *normal <= 0) {
        return std::nullopt;
    }
    return total / *normal * 100;
}

// A row's temperature and precipitation cells from its figures and its
// normal: a figure without a value is "brak danych" and its comparison "-";
// a figure without a normal is compared as "brak normy".
void fill_cells(AgainstNormalRow& row, const std::optional<double>& mean,
                const std::optional<double>& difference, bool tavg_normal,
                const std::optional<double>& total, const std::optional<double>& percent,
                bool prcp_normal) {
    const QString missing = QString::fromUtf8(kMissing);
    const QString no_normal = QStringLiteral("brak normy");
    row.mean = mean ? one_decimal_text(*mean) : missing;
    // The order of the tests matters: difference is read only once a mean and a normal are both
    // known, which is when callers have set it.
    row.difference = !mean ? kGap : !tavg_normal ? no_normal : signed_one_decimal_text(*difference);
    row.total = total ? one_decimal_text(*total) : missing;
    row.percent = kGap;
    row.precipitation_class = kGap;
    // A normal of zero lands here too: it exists, but percent_of gives no percentage for it.
    if (total && (!prcp_normal || !percent)) {
        row.percent = no_normal;
    } else if (total) {
        // Class and cell use the same rounded number, so they can't disagree at a class bound:
        // 89.96 prints as 90.0 and is classed as 90.0.
        const double shown = printed_percent(*percent);
        row.percent = one_decimal_text(shown);
        row.precipitation_class = precipitation_class(shown);
    }
}

// Days without a value, said as the summary's figures say them.
void add_lacking(QStringList& notes, const char* what, int lacking, bool any_value) {
    // With no value at all the cell already reads "brak danych", so a count of lacking days would
    // only repeat it.
    if (lacking > 0 && any_value) {
        notes << QString::fromUtf8(what) + QStringLiteral(" – brak danych: ") + days_text(lacking);
    }
}

}  // namespace

QString signed_one_decimal_text(double value) {
    // The sign is judged on the rounded text, not on the value: 0.04 and -0.04 both give "0.0" and
    // get no plus.
    const QString text = one_decimal_text(value);
    return text.startsWith(QLatin1Char('-')) || text == QLatin1String("0.0")
               ? text
               : QLatin1Char('+') + text;
}

double printed_percent(double percent) {
    return std::round(percent * 10) / 10;
}

PeriodAgainstNormal period_against_normal(const std::vector<nlohmann::json>& records, QDate from,
                                          QDate to, const ClimateNormals& normals) {
    // The map points into `records`, which outlives this call; the result keeps no such pointers.
    return period_against_normal(records_by_day(records), from, to, normals);
}

PeriodAgainstNormal period_against_normal(const RecordsByDay& days, QDate from, QDate to,
                                          const ClimateNormals& normals) {
    PeriodAgainstNormal comparison;
    // An invalid or reversed period has no months and no figures, so its table is the whole-period
    // row alone.
    if (!from.isValid() || !to.isValid() || to < from) {
        return comparison;
    }
    double weighted_difference = 0;
    double weighted_mean = 0;
    int days_with_tavg = 0;
    bool tavg_normal_everywhere = true;
    double total_prcp = 0;
    int days_with_prcp = 0;
    double normal_prcp = 0;
    bool prcp_normal_everywhere = true;
    // Starting from the 1st keeps addMonths from clamping to a shorter month's end. From 20
    // January to 5 March 2025 the loop runs three times, covering 12, 28 and 5 days.
    for (QDate first(from.year(), from.month(), 1); first <= to; first = first.addMonths(1)) {
        const QDate last = first.addDays(first.daysInMonth() - 1);
        const QDate covered_first = std::max(first, from);
        const QDate covered_last = std::min(last, to);
        const PeriodFigures figures = period_figures(days, covered_first, covered_last);

        MonthAgainstNormal month;
        month.year = first.year();
        month.month = first.month();
        month.days_in_month = first.daysInMonth();
        month.days_covered = figures.days_in_period;
        month.mean_tavg = figures.mean_tavg;
        month.lacking_tavg = figures.lacking.tavg;
        month.total_prcp = figures.total_prcp;
        month.lacking_prcp = figures.lacking.prcp;
        if (const std::optional<MonthNormal>& normal = normals.month(month.month)) {
            month.normal_tavg = normal->tavg;
            if (normal->prcp) {
                month.normal_prcp = *normal->prcp * month.days_covered / month.days_in_month;
            }
        }

        // The weight is the number of days that have a mean, so multiplying a monthly mean by it
        // restores the sum of its daily values.
        const int known_tavg = month.days_covered - month.lacking_tavg;
        if (month.mean_tavg) {
            if (month.normal_tavg) {
                // Twelve known days at +2.0 and 28 at -0.5 add 24 and -14; over 40 days that is
                // +0.25, where averaging the two months alike would give +0.75.
                weighted_difference += known_tavg * (*month.mean_tavg - *month.normal_tavg);
            } else {
                // Reached only by a month with known days, so one without any temperatures doesn't
                // cost the period its difference.
                tavg_normal_everywhere = false;
            }
            weighted_mean += known_tavg * *month.mean_tavg;
            days_with_tavg += known_tavg;
        }
        if (month.total_prcp) {
            total_prcp += *month.total_prcp;
            // Serves only to tell a period with readings from one without, since a total of 0 can
            // be a real dry period.
            days_with_prcp += month.days_covered - month.lacking_prcp;
        }
        if (month.normal_prcp) {
            normal_prcp += *month.normal_prcp;
        } else {
            // Unlike temperature, a missing precipitation normal counts even for a month without
            // readings, because the percentage is taken against the normals of all the months.
            prcp_normal_everywhere = false;
        }
        comparison.lacking_tavg += month.lacking_tavg;
        comparison.lacking_prcp += month.lacking_prcp;
        comparison.months.push_back(month);
    }
    if (days_with_tavg > 0) {
        comparison.mean_tavg = weighted_mean / days_with_tavg;
        if (tavg_normal_everywhere) {
            comparison.tavg_difference = weighted_difference / days_with_tavg;
        }
    }
    if (days_with_prcp > 0) {
        comparison.total_prcp = total_prcp;
    }
    // The last test keeps a period whose normals add up to zero from dividing by zero.
    if (days_with_prcp > 0 && prcp_normal_everywhere && normal_prcp > 0) {
        comparison.prcp_percent = total_prcp / normal_prcp * 100;
    }
    return comparison;
}

std::vector<AgainstNormalRow> against_normal_rows(const PeriodAgainstNormal& comparison) {
    std::vector<AgainstNormalRow> rows;
    for (const MonthAgainstNormal& month : comparison.months) {
        AgainstNormalRow row;
        row.period = month_name(month.month) + QLatin1Char(' ') + QString::number(month.year);
        std::optional<double> difference;
        if (month.mean_tavg && month.normal_tavg) {
            difference = *month.mean_tavg - *month.normal_tavg;
        }
        std::optional<double> percent;
        if (month.total_prcp) {
            percent = percent_of(*month.total_prcp, month.normal_prcp);
        }
        fill_cells(row, month.mean_tavg, difference, month.normal_tavg.has_value(),
                   month.total_prcp, percent, month.normal_prcp.has_value());
        QStringList notes;
        if (month.days_covered < month.days_in_month) {
            notes << QStringLiteral("niepełny miesiąc: %1 z %2 dni")
                         .arg(month.days_covered)
                         .arg(month.days_in_month);
        }
        add_lacking(notes, "temperatura", month.lacking_tavg, month.mean_tavg.has_value());
        add_lacking(notes, "opad", month.lacking_prcp, month.total_prcp.has_value());
        row.note = notes.join(QStringLiteral("; "));
        rows.push_back(row);
    }
    AgainstNormalRow whole;
    whole.period = QStringLiteral("Cały okres");
    // The period has no normal of its own, so the presence of each comparison stands in for it: a
    // mean without a difference reads "brak normy".
    fill_cells(whole, comparison.mean_tavg, comparison.tavg_difference,
               comparison.tavg_difference.has_value(), comparison.total_prcp,
               comparison.prcp_percent, comparison.prcp_percent.has_value());
    QStringList notes;
    // These counts are sums over the months, so a month with no readings at all, silent in its own
    // note, is still counted here.
    add_lacking(notes, "temperatura", comparison.lacking_tavg, comparison.mean_tavg.has_value());
    add_lacking(notes, "opad", comparison.lacking_prcp, comparison.total_prcp.has_value());
    whole.note = notes.join(QStringLiteral("; "));
    rows.push_back(whole);
    return rows;
}

QString against_normal_note() {
    return QStringLiteral(
        "Niepełny miesiąc: norma opadu proporcjonalnie do liczby dni. Klasy opadu wg "
        "Kaczorowskiej, dolna granica należy do klasy.");
}

}  // namespace zorva
