#include "rules/normal_comparison.h"

#include <algorithm>
#include <cmath>

#include "rules/months.h"
#include "rules/precipitation_class.h"
#include "rules/unit_space.h"

namespace zorva {
namespace {

const char* const kMissing = "brak danych";

QString with_unit(const QString& number, const char* unit) {
    return number + UNIT_SPACE + QString::fromUtf8(unit);
}

QString days_text(int days) {
    return QString::number(days) + UNIT_SPACE +
           (days == 1 ? QStringLiteral("dzień") : QStringLiteral("dni"));
}

QString lacking_after(const QString& text, int lacking) {
    if (lacking <= 0) {
        return text;
    }
    return text + QStringLiteral("; brak danych: ") + days_text(lacking);
}

QString difference_text(const std::optional<double>& difference) {
    return difference
               ? QStringLiteral("od normy ") + with_unit(signed_one_decimal_text(*difference), "°C")
               : QStringLiteral("brak normy");
}

QString percent_text(const std::optional<double>& percent) {
    if (!percent) {
        return QStringLiteral("brak normy");
    }
    const double shown = printed_percent(*percent);
    return with_unit(one_decimal_text(shown), "%") + QStringLiteral(" normy: ") +
           precipitation_class(shown);
}

QString temperature_text(const MonthAgainstNormal& month) {
    if (!month.mean_tavg) {
        return QString::fromUtf8(kMissing);
    }
    std::optional<double> difference;
    if (month.normal_tavg) {
        difference = *month.mean_tavg - *month.normal_tavg;
    }
    const QString figure = with_unit(one_decimal_text(*month.mean_tavg), "°C");
    const QString separator = difference ? QStringLiteral(", ") : QStringLiteral("; ");
    return lacking_after(figure + separator + difference_text(difference), month.lacking_tavg);
}

std::optional<double> percent_of(double total, const std::optional<double>& normal) {
    // A normal of no precipitation at all has no percentage.
    if (!normal || *normal <= 0) {
        return std::nullopt;
    }
    return total / *normal * 100;
}

QString precipitation_text(const MonthAgainstNormal& month) {
    if (!month.total_prcp) {
        return QString::fromUtf8(kMissing);
    }
    const std::optional<double> percent = percent_of(*month.total_prcp, month.normal_prcp);
    const QString figure = with_unit(one_decimal_text(*month.total_prcp), "mm");
    const QString separator = percent ? QStringLiteral(", ") : QStringLiteral("; ");
    return lacking_after(figure + separator + percent_text(percent), month.lacking_prcp);
}

}  // namespace

QString signed_one_decimal_text(double value) {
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
    PeriodAgainstNormal comparison;
    if (!from.isValid() || !to.isValid() || to < from) {
        return comparison;
    }
    double weighted_difference = 0;
    int days_with_tavg = 0;
    bool tavg_normal_everywhere = true;
    double total_prcp = 0;
    int days_with_prcp = 0;
    double normal_prcp = 0;
    bool prcp_normal_everywhere = true;
    const RecordsByDay days = records_by_day(records);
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

        const int known_tavg = month.days_covered - month.lacking_tavg;
        if (month.mean_tavg) {
            if (month.normal_tavg) {
                weighted_difference += known_tavg * (*month.mean_tavg - *month.normal_tavg);
            } else {
                tavg_normal_everywhere = false;
            }
            days_with_tavg += known_tavg;
        }
        if (month.total_prcp) {
            total_prcp += *month.total_prcp;
            days_with_prcp += month.days_covered - month.lacking_prcp;
        }
        if (month.normal_prcp) {
            normal_prcp += *month.normal_prcp;
        } else {
            prcp_normal_everywhere = false;
        }
        comparison.lacking_tavg += month.lacking_tavg;
        comparison.lacking_prcp += month.lacking_prcp;
        comparison.months.push_back(month);
    }
    if (days_with_tavg > 0 && tavg_normal_everywhere) {
        comparison.tavg_difference = weighted_difference / days_with_tavg;
    }
    if (days_with_prcp > 0 && prcp_normal_everywhere && normal_prcp > 0) {
        comparison.prcp_percent = total_prcp / normal_prcp * 100;
    }
    return comparison;
}

std::vector<SummaryLine> against_normal_lines(const PeriodAgainstNormal& comparison) {
    std::vector<SummaryLine> lines;
    for (const MonthAgainstNormal& month : comparison.months) {
        const QString name =
            month_name(month.month) + QLatin1Char(' ') + QString::number(month.year);
        if (month.days_covered < month.days_in_month) {
            lines.push_back({name, QStringLiteral("niepełny miesiąc: %1 z %2 dni")
                                       .arg(month.days_covered)
                                       .arg(month.days_in_month)});
        }
        lines.push_back({name + QStringLiteral(" – temperatura średnia"), temperature_text(month)});
        lines.push_back({name + QStringLiteral(" – suma opadów"), precipitation_text(month)});
    }
    const bool any_tavg = std::any_of(comparison.months.begin(), comparison.months.end(),
                                      [](const MonthAgainstNormal& m) { return m.mean_tavg; });
    const bool any_prcp = std::any_of(comparison.months.begin(), comparison.months.end(),
                                      [](const MonthAgainstNormal& m) { return m.total_prcp; });
    lines.push_back({QStringLiteral("Cały okres – temperatura średnia"),
                     any_tavg ? lacking_after(difference_text(comparison.tavg_difference),
                                              comparison.lacking_tavg)
                              : QString::fromUtf8(kMissing)});
    lines.push_back(
        {QStringLiteral("Cały okres – suma opadów"),
         any_prcp ? lacking_after(percent_text(comparison.prcp_percent), comparison.lacking_prcp)
                  : QString::fromUtf8(kMissing)});
    return lines;
}

QString against_normal_note() {
    return QStringLiteral(
        "Temperatura: różnica średniej od średniej wieloletniej miesiąca (cały okres: każdy dzień "
        "z równą wagą). Opad: suma w % normy miesiąca, dla niepełnego miesiąca proporcjonalnie do "
        "liczby dni; klasy wg Kaczorowskiej: poniżej 25 % skrajnie suchy, 25–50 % bardzo suchy, "
        "50–75 % suchy, 75–125 % normalny, 125–150 % wilgotny, 150–200 % bardzo wilgotny, od "
        "200 % skrajnie wilgotny (dolna granica należy do klasy).");
}

}  // namespace zorva
