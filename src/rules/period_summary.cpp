#include "rules/period_summary.h"

#include <cmath>
#include <iterator>
#include <map>

#include "rules/record_date.h"
#include "rules/unit_space.h"
#include "rules/value_text.h"

namespace zorva {
namespace {

// Precipitation below this is no precipitation: the dry day's bound and the
// first of the wet days' thresholds.
constexpr double kLeastPrecipitation = 0.1;

const char* const kMissing = "brak danych";

// A member counts only as a JSON number. A json built in the program may hold
// a NaN or an infinity, which no archived record can; they would also break
// every comparison, so they count as missing too.
const nlohmann::json* number(const nlohmann::json& record, const char* key) {
    const auto member = record.find(key);
    if (member == record.end() || !member->is_number() || !std::isfinite(member->get<double>())) {
        return nullptr;
    }
    return &*member;
}

// The lowest or highest value of one kind so far. Days come in date order,
// so keeping the earlier day on a tie keeps the first date.
void keep_extreme(std::optional<DatedValue>& extreme, const nlohmann::json& value, QDate day,
                  bool lowest) {
    const double candidate = value.get<double>();
    if (extreme) {
        const double held = extreme->value.get<double>();
        if (lowest ? candidate >= held : candidate <= held) {
            return;
        }
    }
    extreme = DatedValue{value, day};
}

QString date_text(QDate day) {
    return day.toString(QStringLiteral("dd-MM-yyyy"));
}

QString days_text(int days) {
    return QString::number(days) + UNIT_SPACE +
           (days == 1 ? QStringLiteral("dzień") : QStringLiteral("dni"));
}

QString with_unit(const QString& number, const char* unit) {
    return number + UNIT_SPACE + QString::fromUtf8(unit);
}

// `text` followed by how many days of the period lacked its value, if any.
QString lacking_after(const QString& text, int lacking) {
    if (lacking <= 0) {
        return text;
    }
    return text + QStringLiteral("; brak danych: ") + days_text(lacking);
}

QString computed_text(const std::optional<double>& value, const char* unit, int lacking) {
    if (!value) {
        return QString::fromUtf8(kMissing);
    }
    return lacking_after(with_unit(one_decimal_text(*value), unit), lacking);
}

QString extreme_text(const std::optional<DatedValue>& extreme, const char* unit, int lacking) {
    if (!extreme) {
        return QString::fromUtf8(kMissing);
    }
    return lacking_after(with_unit(fmt(extreme->value), unit) + QStringLiteral(" (") +
                             date_text(extreme->date) + QLatin1Char(')'),
                         lacking);
}

// A count of days says nothing when none of the period's days had the value
// it counts by: "0" would read as a period without such days.
QString count_text(int count, int lacking, int days_in_period) {
    if (lacking >= days_in_period) {
        return QString::fromUtf8(kMissing);
    }
    return lacking_after(QString::number(count), lacking);
}

QString dry_run_text(const PeriodFigures& figures) {
    const int lacking = figures.lacking.prcp;
    if (!figures.longest_dry_run) {
        // Known precipitation without a single dry day is a run of none.
        return lacking >= figures.days_in_period ? QString::fromUtf8(kMissing)
                                                 : lacking_after(days_text(0), lacking);
    }
    const DayRun& run = *figures.longest_dry_run;
    QString dates = date_text(run.first);
    if (run.last != run.first) {
        dates += QStringLiteral(" – ") + date_text(run.last);
    }
    return lacking_after(days_text(run.days) + QStringLiteral(" (") + dates + QLatin1Char(')'),
                         lacking);
}

// A label's threshold: the number and its unit stay together like a value's.
QString precipitation_label(const char* threshold) {
    return QStringLiteral("Dni z opadem ≥ ") + with_unit(QString::fromUtf8(threshold), "mm");
}

}  // namespace

// A value that rounds to -0.0 is written as 0.0, since "-0.0" would claim
// frost or a negative total that is not there. The sign is dropped here
// rather than left to QString::number, whose way with a negative zero is not
// promised.
QString one_decimal_text(double value) {
    double rounded = std::round(value * 10) / 10;
    if (rounded == 0) {
        rounded = 0;
    }
    return QString::number(rounded, 'f', 1);
}

RecordsByDay records_by_day(const std::vector<nlohmann::json>& records) {
    RecordsByDay days;
    for (const nlohmann::json& record : records) {
        if (const std::optional<QDate> day = day_of_record(record)) {
            days.emplace(*day, &record);
        }
    }
    return days;
}

PeriodFigures period_figures(const std::vector<nlohmann::json>& records, QDate from, QDate to) {
    return period_figures(records_by_day(records), from, to);
}

PeriodFigures period_figures(const RecordsByDay& records, QDate from, QDate to) {
    PeriodFigures figures;
    if (!from.isValid() || !to.isValid() || to < from) {
        return figures;
    }
    figures.days_in_period = static_cast<int>(from.daysTo(to) + 1);

    const auto first = records.lower_bound(from);
    const auto end = records.upper_bound(to);
    figures.days_with_data = static_cast<int>(std::distance(first, end));

    Lacking known;  // counts the days that have each value, turned round at the end
    double tavg_sum = 0;
    std::optional<DayRun> dry_run;
    for (auto at = first; at != end; ++at) {
        const QDate day = at->first;
        const nlohmann::json* record = at->second;
        if (const nlohmann::json* tmin = number(*record, "tmin")) {
            ++known.tmin;
            keep_extreme(figures.lowest_tmin, *tmin, day, true);
            figures.frost_days += tmin->get<double>() < 0 ? 1 : 0;
        }
        if (const nlohmann::json* tmax = number(*record, "tmax")) {
            ++known.tmax;
            keep_extreme(figures.highest_tmax, *tmax, day, false);
            const double value = tmax->get<double>();
            figures.ice_days += value < 0 ? 1 : 0;
            figures.warm_days += value > 25 ? 1 : 0;
            figures.hot_days += value > 30 ? 1 : 0;
        }
        if (const nlohmann::json* tavg = number(*record, "tavg")) {
            ++known.tavg;
            tavg_sum += tavg->get<double>();
        }
        if (const nlohmann::json* prcp = number(*record, "prcp")) {
            ++known.prcp;
            const double value = prcp->get<double>();
            figures.total_prcp = figures.total_prcp.value_or(0) + value;
            figures.days_prcp_0_1 += value >= kLeastPrecipitation ? 1 : 0;
            figures.days_prcp_1 += value >= 1 ? 1 : 0;
            figures.days_prcp_10 += value >= 10 ? 1 : 0;
            if (value < kLeastPrecipitation) {
                if (dry_run && dry_run->last.addDays(1) == day) {
                    dry_run->last = day;
                    ++dry_run->days;
                } else {
                    dry_run = DayRun{day, day, 1};
                }
                if (!figures.longest_dry_run || dry_run->days > figures.longest_dry_run->days) {
                    figures.longest_dry_run = dry_run;
                }
            }
        }
        if (const nlohmann::json* wspd = number(*record, "wspd")) {
            ++known.wspd;
            keep_extreme(figures.highest_wspd, *wspd, day, false);
        }
        if (const nlohmann::json* pres = number(*record, "pres")) {
            ++known.pres;
            keep_extreme(figures.lowest_pres, *pres, day, true);
            keep_extreme(figures.highest_pres, *pres, day, false);
        }
    }
    if (known.tavg > 0) {
        figures.mean_tavg = tavg_sum / known.tavg;
    }

    const int all = figures.days_in_period;
    figures.lacking = Lacking{all - known.tmin, all - known.tmax, all - known.tavg,
                              all - known.prcp, all - known.wspd, all - known.pres};
    return figures;
}

std::vector<SummaryLine> period_summary_lines(const PeriodFigures& figures) {
    const Lacking& lacking = figures.lacking;
    const int all = figures.days_in_period;
    return {
        {QStringLiteral("Dni w okresie"), QString::number(all)},
        {QStringLiteral("Dni z danymi"), QString::number(figures.days_with_data)},
        {QStringLiteral("Średnia temperatura dobowa"),
         computed_text(figures.mean_tavg, "°C", lacking.tavg)},
        {QStringLiteral("Najniższa temperatura minimalna"),
         extreme_text(figures.lowest_tmin, "°C", lacking.tmin)},
        {QStringLiteral("Najwyższa temperatura maksymalna"),
         extreme_text(figures.highest_tmax, "°C", lacking.tmax)},
        {QStringLiteral("Suma opadów"), computed_text(figures.total_prcp, "mm", lacking.prcp)},
        {precipitation_label("0.1"), count_text(figures.days_prcp_0_1, lacking.prcp, all)},
        {precipitation_label("1"), count_text(figures.days_prcp_1, lacking.prcp, all)},
        {precipitation_label("10"), count_text(figures.days_prcp_10, lacking.prcp, all)},
        {QStringLiteral("Najdłuższy okres bez opadu"), dry_run_text(figures)},
        {QStringLiteral("Dni z przymrozkiem"), count_text(figures.frost_days, lacking.tmin, all)},
        {QStringLiteral("Dni mroźne"), count_text(figures.ice_days, lacking.tmax, all)},
        {QStringLiteral("Dni gorące"), count_text(figures.warm_days, lacking.tmax, all)},
        {QStringLiteral("Dni upalne"), count_text(figures.hot_days, lacking.tmax, all)},
        {QStringLiteral("Najwyższa średnia prędkość wiatru"),
         extreme_text(figures.highest_wspd, "km/h", lacking.wspd)},
        {QStringLiteral("Najniższe ciśnienie"),
         extreme_text(figures.lowest_pres, "hPa", lacking.pres)},
        {QStringLiteral("Najwyższe ciśnienie"),
         extreme_text(figures.highest_pres, "hPa", lacking.pres)},
    };
}

QString period_summary_note() {
    const QString zero = with_unit(QStringLiteral("0"), "°C");
    return QStringLiteral("Dzień z przymrozkiem: Tmin < ") + zero +
           QStringLiteral("; dzień mroźny: Tmax < ") + zero +
           QStringLiteral("; dzień gorący: Tmax > ") + with_unit(QStringLiteral("25"), "°C") +
           QStringLiteral("; dzień upalny: Tmax > ") + with_unit(QStringLiteral("30"), "°C") +
           QStringLiteral("; dzień bez opadu: opad < ") + with_unit(QStringLiteral("0.1"), "mm") +
           QStringLiteral(". Brak danych: dni bez rekordu lub bez danej wartości.");
}

}  // namespace zorva
