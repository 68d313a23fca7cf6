/*
 * Checks the figures period_figures works out from daily weather records and the labelled lines
 * period_summary_lines makes of them. Most tests are tables: a _data slot adds the rows, and the
 * slot of the same name runs once for each. A row gives its records either as whole JSON texts,
 * read by parsed, or as the values of one key, which daily spreads over consecutive days from
 * kFirst while daily_last gives the end of the period. The tests compare the raw figures, the text
 * of a line found by its label, or both. Expected texts with '~' must pass through shown first.
 */
#include <QTest>
#include <algorithm>
#include <map>

#include "rules/period_summary.h"
#include "rules/unit_space.h"
#include "rules/value_text.h"

using namespace zorva;

using Extreme = std::optional<DatedValue> PeriodFigures::*;
// Makes the pointer to member usable in a test column, so that a row of extremes_data can say
// which figure it is about, such as &PeriodFigures::lowest_tmin. The macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(Extreme)

namespace {

// Element i of a list of values falls on kFirst plus i days, so the dates written out in the rows,
// such as 04-01-2024 for the fourth element, depend on this day.
const QDate kFirst(2024, 1, 1);

// Records as the archive hands them over, parsed from JSON text so that
// 12 and 12.0 stay apart as they do in a real answer.
std::vector<nlohmann::json> parsed(const QString& text) {
    // The text must be a JSON array, or nlohmann throws. Its elements may be of any type, which
    // the row "not day records" relies on.
    return nlohmann::json::parse(text.toStdString()).get<std::vector<nlohmann::json>>();
}

// One record a day from kFirst with `key` set to the next element of the
// JSON array `values`; the element "-" stands for a day without any record.
std::vector<nlohmann::json> daily(const QString& key, const QString& values) {
    // Example: key "tmax" with [-1, "-", 31] gives two records, -1 on 1 January and 31 on 3
    // January.
    std::vector<nlohmann::json> records;
    // Written with '=' on purpose to keep: braces could wrap the parsed array in a second,
    // one-element array.
    const nlohmann::json array = nlohmann::json::parse(values.toStdString());
    for (std::size_t i = 0; i < array.size(); ++i) {
        // Only the exact text "-" is skipped, and i still moves on, so later values keep their
        // dates. A null or a text such as "-3" does make a record, holding that value.
        if (array[i] == "-") {
            continue;
        }
        const QDate day = kFirst.addDays(static_cast<qint64>(i));
        // nlohmann reads a list of pairs that start with a string as an object. The value is
        // copied as JSON, so 10 and 10.0, or 0 and -0.0, stay different.
        records.push_back(
            {{"date", day.toString(Qt::ISODate).toStdString()}, {key.toStdString(), array[i]}});
    }
    return records;
}

// The period `daily` covers: one day for each element of `values`.
QDate daily_last(const QString& values) {
    // Days marked "-" count too, so [10, "-"] ends on 2 January and its second day is one that
    // lacks data. The cast comes before the subtraction, which keeps the arithmetic signed.
    return kFirst.addDays(static_cast<qint64>(nlohmann::json::parse(values.toStdString()).size()) -
                          1);
}

// Expected texts write the space between a number and its unit as '~'.
QString shown(const QString& text) {
    // Works on a copy, since QString::replace changes the string it is called on.
    QString result = text;
    return result.replace(QLatin1Char('~'), UNIT_SPACE);
}

// The label must match exactly, unit space included, so a label with a unit has to go through
// shown first. For an unknown label the returned text names it, and the failed comparison then
// tells which line was missing.
QString line_value(const PeriodFigures& figures, const QString& label) {
    for (const SummaryLine& summary_line : period_summary_lines(figures)) {
        if (summary_line.label == label) {
            return summary_line.value;
        }
    }
    return QStringLiteral("(no line %1)").arg(label);
}

// Joins value and day so that one column can check both. Without an extreme the result is a null
// QString, which compares equal to the "" in the rows.
QString dated_text(const std::optional<DatedValue>& extreme) {
    return extreme ? fmt(extreme->value) + QLatin1Char(' ') + extreme->date.toString(Qt::ISODate)
                   : QString();
}

}  // namespace

// Qt Test finds the slots by name through Q_OBJECT; one ending in _data is not a test but is
// called ahead of its namesake. The class holds no data, so no test depends on another having run.
class PeriodSummaryTest : public QObject {
    Q_OBJECT
  private slots:
    void records_that_count_data();
    void records_that_count();
    void day_counts_data();
    void day_counts();
    void counts_say_what_they_lacked_data();
    void counts_say_what_they_lacked();
    void extremes_data();
    void extremes();
    void computed_figures_data();
    void computed_figures();
    void dry_runs_data();
    void dry_runs();
    void nothing_known();
    void whole_summary();
};

// Which records enter the figures, tried with tmin alone. lacking_tmin is counted over the days of
// the period, not over the records, so a day without a record lacks tmin as well.
void PeriodSummaryTest::records_that_count_data() {
    QTest::addColumn<QString>("records");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("days_in_period");
    QTest::addColumn<int>("days_with_data");
    QTest::addColumn<int>("lacking_tmin");
    QTest::addColumn<int>("frost_days");
    QTest::addColumn<QString>("lowest_tmin");

    const QDate second = kFirst.addDays(1);
    // Three records, one day with data: -5 stands, and neither 3 nor the -9 under "2024-1-1"
    // changes anything. 2 January has no record, hence 1 day lacking.
    QTest::newRow("first record of a day counts")
        << R"([{"date":"2024-01-01","tmin":-5},{"date":"2024-01-01","tmin":3},
               {"date":"2024-1-1","tmin":-9}])"
        << kFirst << second << 2 << 1 << 1 << 1 << "-5 2024-01-01";
    // A record whose tmin is null still takes its day: it counts as a day with data, yet -7 from
    // the later record is not used, so both days lack tmin.
    QTest::newRow("a later record does not fill a null")
        << R"([{"date":"2024-01-02","tmin":null},{"date":"2024-01-02 00:00:00","tmin":-7}])"
        << kFirst << second << 2 << 1 << 2 << 0 << "";
    // Both ends belong to the period: -1 on its last day counts, while the colder -20 and -30, one
    // day before and one day after, do not.
    QTest::newRow("days outside the period")
        << R"([{"date":"2023-12-31","tmin":-20},{"date":"2024-01-02","tmin":-1},
               {"date":"2024-01-03","tmin":-30}])"
        << kFirst << second << 2 << 1 << 1 << 1 << "-1 2024-01-02";
    // Elements that are no objects, a date that does not exist, a missing date and a date given as
    // a number are passed over without an error, leaving both days lacking.
    QTest::newRow("not day records")
        << R"([5,"2024-01-01",null,[],{"date":"2024-02-30","tmin":-4},{"tmin":-4},
               {"date":20240101,"tmin":-4}])"
        << kFirst << second << 2 << 0 << 2 << 0 << "";
    // As the table reads it: a zero-width space does not hide the day.
    QTest::newRow("format characters around the date")
        << R"([{"date":"2024-01-01\u200b","tmin":-3},{"date":"\u202e2024-01-02","tmin":-1}])"
        << kFirst << second << 2 << 2 << 0 << 2 << "-3 2024-01-01";
    // With equal ends the period has 1 day, not 0, and the -9 of the next day stays out.
    QTest::newRow("a one-day period")
        << R"([{"date":"2024-01-02","tmin":-9},{"date":"2024-01-01","tmin":-0.5}])" << kFirst
        << kFirst << 1 << 1 << 0 << 1 << "-0.5 2024-01-01";
    // A reversed period has 0 days rather than a negative number, lacks nothing, and takes no
    // record even though one is dated on its end.
    QTest::newRow("a period ending before it starts")
        << R"([{"date":"2024-01-01","tmin":-5}])" << second << kFirst << 0 << 0 << 0 << 0 << "";
}

void PeriodSummaryTest::records_that_count() {
    QFETCH(QString, records);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, days_in_period);
    QFETCH(int, days_with_data);
    QFETCH(int, lacking_tmin);
    QFETCH(int, frost_days);
    QFETCH(QString, lowest_tmin);

    const PeriodFigures figures = period_figures(parsed(records), from, to);
    QCOMPARE(figures.days_in_period, days_in_period);
    QCOMPARE(figures.days_with_data, days_with_data);
    QCOMPARE(figures.lacking.tmin, lacking_tmin);
    QCOMPARE(figures.frost_days, frost_days);
    QCOMPARE(dated_text(figures.lowest_tmin), lowest_tmin);
    // These two lines show the bare number, without a note on lacking data even when tmin is
    // lacking.
    QCOMPARE(line_value(figures, QStringLiteral("Dni w okresie")), QString::number(days_in_period));
    QCOMPARE(line_value(figures, QStringLiteral("Dni z danymi")), QString::number(days_with_data));
}

// Each row fills a single key but states all seven counts, so a value counted under the wrong
// heading shows up too.
void PeriodSummaryTest::day_counts_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("counts");  // see counts_text below
    QTest::addColumn<int>("lacking");     // days lacking `key`

    // The precipitation bounds are inclusive: 0.1 and above gives 6 days, 1 and above 4, 10 and
    // above 2. The null and the text "5" are the 2 days lacking.
    QTest::newRow("precipitation thresholds")
        << "prcp"
        << R"([0.09, 0.1, 0.99, 1, 9.99, 10, 10.0, null, "5"])"
        << "prcp 6 4 2, frost 0, ice 0, warm 0, hot 0" << 2;
    // Frost needs a value strictly below zero: -0.1 and -12 count, -0.0 does not. The text "-3" is
    // not read as a number, so its day lacks tmin.
    QTest::newRow("frost below zero only") << "tmin"
                                           << R"([-0.0, 0, 0.0, -0.1, 0.5, -12, "-3"])"
                                           << "prcp 0 0 0, frost 2, ice 0, warm 0, hot 0" << 1;
    // The Tmax bounds are exclusive, unlike those for precipitation. Only -0.1 is an ice day;
    // 25.1, 30, 30.1 and 35 are warm, and of these 30.1 and 35 are hot as well, so a hot day
    // counts twice.
    QTest::newRow("Tmax bounds") << "tmax"
                                 << "[-0.0, -0.1, 0, 25, 25.0, 25.1, 30, 30.1, 35]"
                                 << "prcp 0 0 0, frost 0, ice 1, warm 4, hot 2" << 0;
    QTest::newRow("a day without a record") << "tmax"
                                            << R"([-1, "-", 31])"
                                            << "prcp 0 0 0, frost 0, ice 1, warm 1, hot 1" << 1;
}

void PeriodSummaryTest::day_counts() {
    QFETCH(QString, key);
    QFETCH(QString, values);
    QFETCH(QString, counts);
    QFETCH(int, lacking);

    const PeriodFigures f = period_figures(daily(key, values), kFirst, daily_last(values));
    // All counts go into one text, so a failure shows the seven of them side by side.
    const QString counts_text = QStringLiteral("prcp %1 %2 %3, frost %4, ice %5, warm %6, hot %7")
                                    .arg(f.days_prcp_0_1)
                                    .arg(f.days_prcp_1)
                                    .arg(f.days_prcp_10)
                                    .arg(f.frost_days)
                                    .arg(f.ice_days)
                                    .arg(f.warm_days)
                                    .arg(f.hot_days);
    QCOMPARE(counts_text, counts);
    const Lacking& l = f.lacking;
    // Pairs each JSON key with its counter, so the loop below can check the keys the records never
    // had.
    const std::map<QString, int> lacking_by_key = {{"tmin", l.tmin}, {"tmax", l.tmax},
                                                   {"tavg", l.tavg}, {"prcp", l.prcp},
                                                   {"wspd", l.wspd}, {"pres", l.pres}};
    for (const auto& [member, days] : lacking_by_key) {
        // A key absent from the records lacks on each day of the period. In the row without a
        // record for 2 January, tmax lacks 1 day and the other five keys lack 3.
        QCOMPARE(days, member == key ? lacking : f.days_in_period);
    }
}

// How a count line tells of days without a value, which would otherwise pass for days that failed
// the threshold.
void PeriodSummaryTest::counts_say_what_they_lacked_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");

    // A missing record, a null and a text each make one lacking day, 3 in all; -1 and -2 are the 2
    // days of frost.
    QTest::newRow("frost, three days lacking") << "tmin"
                                               << R"([-1, "-", null, "x", -2])"
                                               << "Dni z przymrozkiem"
                                               << "2; brak danych: 3~dni";
    // A single lacking day takes the singular "dzień"; the row above has the plural "dni" for 3.
    QTest::newRow("hot days, one day lacking") << "tmax"
                                               << "[31, null]"
                                               << "Dni upalne"
                                               << "1; brak danych: 1~dzień";
    QTest::newRow("precipitation, one day lacking") << "prcp"
                                                    << R"([10, "-"])"
                                                    << "Dni z opadem ≥ 10~mm"
                                                    << "1; brak danych: 1~dzień";
    // With no known value at all the line gives no number, because a 0 would claim that the days
    // had been measured.
    QTest::newRow("none known") << "prcp"
                                << R"([null, "-"])"
                                << "Dni z opadem ≥ 0.1~mm"
                                << "brak danych";
    // Here 0 is a real result: both days are known and neither is above 25, so no note follows.
    QTest::newRow("none lacking") << "tmax"
                                  << "[20, 21]"
                                  << "Dni gorące"
                                  << "0";
    // Ice days are counted from tmax, so a tmin of -5 alone leaves them unknown.
    QTest::newRow("ice days lack by Tmax") << "tmin"
                                           << "[-5]"
                                           << "Dni mroźne"
                                           << "brak danych";
}

void PeriodSummaryTest::counts_say_what_they_lacked() {
    QFETCH(QString, key);
    QFETCH(QString, values);
    QFETCH(QString, label);
    QFETCH(QString, value);

    const PeriodFigures figures = period_figures(daily(key, values), kFirst, daily_last(values));
    // The label goes through shown as well, since "Dni z opadem ≥ 10~mm" holds a unit space of its
    // own.
    QCOMPARE(line_value(figures, shown(label)), shown(value));
}

// The value is kept as text because numerically equal records, such as -3 and -3.0, differ only in
// how they are written; the text tells which one was picked.
void PeriodSummaryTest::extremes_data() {
    QTest::addColumn<QString>("records");
    QTest::addColumn<Extreme>("extreme");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");  // fmt of the figure's value
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("line");

    // The period is 1-3 January 2024; the records come in other orders.
    QTest::newRow("a tie goes to the first date")
        << R"([{"date":"2024-01-03","tmin":-3},{"date":"2024-01-02","tmin":-3.0},
               {"date":"2024-01-01","tmin":1}])"
        << &PeriodFigures::lowest_tmin << "Najniższa temperatura minimalna"
        << "-3.0" << QDate(2024, 1, 2) << "-3.0~°C (02-01-2024)";
    // 12.0 and 12 tie, the earlier day wins, and the line keeps the form of that day's number.
    QTest::newRow("12.0 stays 12.0")
        << R"([{"date":"2024-01-02","tmax":12.0},{"date":"2024-01-03","tmax":12},
               {"date":"2024-01-01","tmax":11.9}])"
        << &PeriodFigures::highest_tmax << "Najwyższa temperatura maksymalna"
        << "12.0" << QDate(2024, 1, 2) << "12.0~°C (02-01-2024)";
    // The same tie the other way round: 12.0 comes first in the list, but 12 has the earlier date,
    // so the order of the records does not decide.
    QTest::newRow("12 stays 12")
        << R"([{"date":"2024-01-03","tmax":12.0},{"date":"2024-01-01","tmax":12},
               {"date":"2024-01-02","tmax":-1}])"
        << &PeriodFigures::highest_tmax << "Najwyższa temperatura maksymalna"
        << "12" << QDate(2024, 1, 1) << "12~°C (01-01-2024)";
    // 25.2 is met first on 2 January and again on 1 January. Replacing the extreme only by a
    // greater value, in list order, would leave the wrong day.
    QTest::newRow("the first date came last")
        << R"([{"date":"2024-01-02","wspd":25.2},{"date":"2024-01-03","wspd":7},
               {"date":"2024-01-01","wspd":25.2}])"
        << &PeriodFigures::highest_wspd << "Najwyższa średnia prędkość wiatru"
        << "25.2" << QDate(2024, 1, 1) << "25.2~km/h (01-01-2024)";
    // Read as a number, "990" would be the lowest. It counts as a lacking day instead, which adds
    // the note to the line.
    QTest::newRow("a text is no value")
        << R"([{"date":"2024-01-01","pres":1013},{"date":"2024-01-02","pres":"990"},
               {"date":"2024-01-03","pres":998.1}])"
        << &PeriodFigures::lowest_pres << "Najniższe ciśnienie"
        << "998.1" << QDate(2024, 1, 3) << "998.1~hPa (03-01-2024); brak danych: 1~dzień";
    QTest::newRow("highest pressure")
        << R"([{"date":"2024-01-03","pres":1031},{"date":"2024-01-02","pres":1030.9},
               {"date":"2024-01-01","pres":1031.0}])"
        << &PeriodFigures::highest_pres << "Najwyższe ciśnienie"
        << "1031.0" << QDate(2024, 1, 1) << "1031.0~hPa (01-01-2024)";
}

void PeriodSummaryTest::extremes() {
    QFETCH(QString, records);
    QFETCH(Extreme, extreme);
    QFETCH(QString, label);
    QFETCH(QString, value);
    QFETCH(QDate, date);
    QFETCH(QString, line);

    const PeriodFigures figures = period_figures(parsed(records), kFirst, kFirst.addDays(2));
    // The row's pointer to member picks the figure, so one test body serves lowest_tmin,
    // highest_tmax and the others.
    const std::optional<DatedValue>& found = figures.*extreme;
    // QVERIFY leaves the slot when it fails, so an empty optional is not dereferenced below.
    QVERIFY(found);
    QCOMPARE(fmt(found->value), value);
    QCOMPARE(found->date, date);
    QCOMPARE(line_value(figures, label), shown(line));
}

// The figure column holds the unrounded number and the line column its one-decimal text, so
// rounding is seen to happen only in the text.
void PeriodSummaryTest::computed_figures_data() {
    QTest::addColumn<QString>("key");  // tavg: the mean, prcp: the total
    QTest::addColumn<QString>("values");
    QTest::addColumn<double>("figure");
    QTest::addColumn<QString>("line");

    QTest::newRow("mean to one decimal") << "tavg"
                                         << "[3.44, 3.36]" << 3.4 << "3.4~°C";
    QTest::newRow("whole mean") << "tavg"
                                << "[2, 4]" << 3.0 << "3.0~°C";
    QTest::newRow("negative mean") << "tavg"
                                   << "[-2, -3]" << -2.5 << "-2.5~°C";
    // -0.03 rounds to zero at one decimal. The line must then drop the minus, while the figure
    // itself stays negative.
    QTest::newRow("mean rounding to -0.0") << "tavg"
                                           << "[-0.04, -0.02]" << -0.03 << "0.0~°C";
    // Divided by the days with a value: (1 + 2) / 2 = 1.5, not 3 / 5. The null, the missing record
    // and the text "3" are the 3 lacking days.
    QTest::newRow("mean of the known days")
        << "tavg"
        << R"([1, null, "-", 2, "3"])" << 1.5 << "1.5~°C; brak danych: 3~dni";
    QTest::newRow("total of tenths") << "prcp"
                                     << "[0.1, 0.2]" << 0.3 << "0.3~mm";
    // Known dry days add up to a shown 0.0, which differs from having no data.
    QTest::newRow("total of dry days") << "prcp"
                                       << "[0, 0.0]" << 0.0 << "0.0~mm";
    // 1.25 + 2 = 3.25 is exact in binary, so this is a true tie. Rounding half to even would give
    // 3.2.
    QTest::newRow("total rounded half up")
        << "prcp"
        << R"([1.25, "-", 2])" << 3.25 << "3.3~mm; brak danych: 1~dzień";
}

void PeriodSummaryTest::computed_figures() {
    QFETCH(QString, key);
    QFETCH(QString, values);
    QFETCH(double, figure);
    QFETCH(QString, line);

    const PeriodFigures figures = period_figures(daily(key, values), kFirst, daily_last(values));
    const bool mean = key == QLatin1String("tavg");
    const std::optional<double> computed = mean ? figures.mean_tavg : figures.total_prcp;
    QVERIFY(computed);
    // QCOMPARE allows doubles a tiny relative difference, which 0.1 + 0.2 against 0.3 needs.
    QCOMPARE(*computed, figure);
    QCOMPARE(line_value(figures, mean ? QStringLiteral("Średnia temperatura dobowa")
                                      : QStringLiteral("Suma opadów")),
             shown(line));
}

// A dry day has a known value below 0.1. The rows set out what ends a run, which of two equal runs
// wins, and how a run is written.
void PeriodSummaryTest::dry_runs_data() {
    QTest::addColumn<QString>("prcp");
    QTest::addColumn<QDate>("first");  // of the longest run; invalid: none
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("line");

    // Days 1 and 2 make a run of 2, the gap on day 3 ends it, and days 4 to 6 make the longest, 3
    // days.
    QTest::newRow("broken by a day without a record")
        << R"([0, 0, "-", 0, 0, 0, 1])" << QDate(2024, 1, 4) << 3
        << "3~dni (04-01-2024 – 06-01-2024); brak danych: 1~dzień";
    // An unknown day may have been wet, so the null splits the days into runs of 3 and 2 instead
    // of bridging them into 6.
    QTest::newRow("broken by a null") << "[0, 0, 0, null, 0, 0]" << kFirst << 3
                                      << "3~dni (01-01-2024 – 03-01-2024); brak danych: 1~dzień";
    // 0.05 still counts as dry. The runs of 1-2 and 4-5 January are equally long, and the earlier
    // is kept.
    QTest::newRow("the first of equal runs")
        << "[0, 0.05, 1, 0, 0]" << kFirst << 2 << "2~dni (01-01-2024 – 02-01-2024)";
    QTest::newRow("0.1 mm is not dry")
        << "[0.0, 0.1, 0.09, 0]" << QDate(2024, 1, 3) << 2 << "2~dni (03-01-2024 – 04-01-2024)";
    // The texts make their days lacking, not dry. A run of one day is written with a single date
    // instead of a range.
    QTest::newRow("a text is no value") << R"(["0", 0, "0.0"])" << QDate(2024, 1, 2) << 1
                                        << "1~dzień (02-01-2024); brak danych: 2~dni";
    QTest::newRow("a one-day period") << "[0]" << kFirst << 1 << "1~dzień (01-01-2024)";
    // Both days are known and wet: there is no run, but the line says 0 days. In the next row
    // nothing is known, and the line says so instead.
    QTest::newRow("no dry day") << "[0.1, 12]" << QDate() << 0 << "0~dni";
    QTest::newRow("nothing known") << R"([null, "-"])" << QDate() << 0 << "brak danych";
}

void PeriodSummaryTest::dry_runs() {
    QFETCH(QString, prcp);
    QFETCH(QDate, first);
    QFETCH(int, days);
    QFETCH(QString, line);

    std::vector<nlohmann::json> records = daily(QStringLiteral("prcp"), prcp);
    // The second pass gives the same records in reverse, and must yield the same run: days follow
    // each other by date, not by place in the list.
    for (int reversed = 0; reversed < 2; ++reversed) {
        const PeriodFigures figures = period_figures(records, kFirst, daily_last(prcp));
        const std::optional<DayRun>& run = figures.longest_dry_run;
        // The explicit bool is needed because QCOMPARE wants one type on both sides. An invalid
        // QDate in the row stands for no run.
        QCOMPARE(bool(run), first.isValid());
        if (run) {
            QCOMPARE(run->first, first);
            // Both ends belong to the run, hence the minus one: 3 days from 4 January end on 6
            // January.
            QCOMPARE(run->last, first.addDays(days - 1));
            QCOMPARE(run->days, days);
        }
        QCOMPARE(line_value(figures, QStringLiteral("Najdłuższy okres bez opadu")), shown(line));
        std::reverse(records.begin(), records.end());
    }
}

void PeriodSummaryTest::nothing_known() {
    // Three kinds of day without values: a record with only its date, one with nulls and texts,
    // and 3 January with no record.
    const PeriodFigures figures = period_figures(parsed(R"([
        {"date":"2024-01-01"},
        {"date":"2024-01-02","tmin":null,"tmax":"3","tavg":null,"prcp":null,"wspd":null,
         "pres":"1000"}])"),
                                                 kFirst, kFirst.addDays(2));
    QVERIFY(!figures.mean_tavg && !figures.total_prcp && !figures.longest_dry_run);
    QVERIFY(!figures.lowest_tmin && !figures.highest_tmax && !figures.highest_wspd);
    QVERIFY(!figures.lowest_pres && !figures.highest_pres);
    const Lacking& l = figures.lacking;
    QCOMPARE(QList<int>({l.tmin, l.tmax, l.tavg, l.prcp, l.wspd, l.pres}),
             QList<int>({3, 3, 3, 3, 3, 3}));

    const std::vector<SummaryLine> lines = period_summary_lines(figures);
    QCOMPARE(lines.size(), std::size_t(17));
    QCOMPARE(lines[0].value, QStringLiteral("3"));
    // A record counts as a day with data by its date alone, so the two empty records still give 2.
    QCOMPARE(lines[1].value, QStringLiteral("2"));
    // The first two lines are plain day counts and always have a number; each of the other 15 must
    // admit that nothing is known.
    for (std::size_t i = 2; i < lines.size(); ++i) {
        QCOMPARE(lines[i].value, QStringLiteral("brak danych"));
    }
}

void PeriodSummaryTest::whole_summary() {
    // Five days given out of order; the 5th brings -0.0, no frost, and 0, no ice day.
    const PeriodFigures figures = period_figures(parsed(R"([
        {"date":"2024-01-03","tmin":-2.5,"tmax":8.0,"tavg":3.1,"prcp":0.0,"wspd":25.2,"pres":1031.0},
        {"date":"2024-01-01","tmin":-12.5,"tmax":-1,"tavg":-6.2,"prcp":12.4,"wspd":10,"pres":998.1},
        {"date":"2024-01-02","tmin":0.5,"tmax":4,"tavg":2.0,"prcp":1.2,"wspd":12.1,"pres":1005},
        {"date":"2024-01-05","tmin":-0.0,"tmax":0,"tavg":null,"prcp":0.3,"wspd":3,"pres":1012},
        {"date":"2024-01-04","tmin":1,"tmax":6.5,"prcp":0.0,"wspd":8.3,"pres":1020.4}])"),
                                                 kFirst, kFirst.addDays(4));
    // The mean is (3.1 - 6.2 + 2.0) / 3, about -0.37, shown as -0.4; tavg is null on the 5th and
    // absent on the 4th, so 2 days lack it. Precipitation adds up to 12.4 + 1.2 + 0.3 = 13.9.
    const QStringList expected = {
        "Dni w okresie: 5",
        "Dni z danymi: 5",
        "Średnia temperatura dobowa: -0.4~°C; brak danych: 2~dni",
        "Najniższa temperatura minimalna: -12.5~°C (01-01-2024)",
        "Najwyższa temperatura maksymalna: 8.0~°C (03-01-2024)",
        "Suma opadów: 13.9~mm",
        "Dni z opadem ≥ 0.1~mm: 3",
        "Dni z opadem ≥ 1~mm: 2",
        "Dni z opadem ≥ 10~mm: 1",
        "Najdłuższy okres bez opadu: 2~dni (03-01-2024 – 04-01-2024)",
        "Dni z przymrozkiem: 2",
        "Dni mroźne: 1",
        "Dni gorące: 0",
        "Dni upalne: 0",
        "Najwyższa średnia prędkość wiatru: 25.2~km/h (03-01-2024)",
        "Najniższe ciśnienie: 998.1~hPa (01-01-2024)",
        "Najwyższe ciśnienie: 1031.0~hPa (03-01-2024)",
    };
    QStringList lines;
    for (const SummaryLine& summary_line : period_summary_lines(figures)) {
        lines << summary_line.label + QStringLiteral(": ") + summary_line.value;
    }
    // Compared as one text, so the order and the number of lines are checked along with their
    // content.
    QCOMPARE(lines.join(QLatin1Char('\n')), shown(expected.join(QLatin1Char('\n'))));
}

QTEST_MAIN(PeriodSummaryTest)
#include "test_period_summary.moc"
