/*
 * Checks the rules that turn daily weather records into a chart: the value axis and its tick
 * texts, the grouping of days into weeks or months, the unbroken runs of values, and the date
 * ticks. Records go through chart_days to become ChartPoints, grouped merges these, and value_runs
 * finds the stretches that have values; tests that need no JSON start from points built by
 * days_from. Results that are lists are flattened to one string by runs_text or ticks_text, so one
 * comparison covers the whole list and a failure prints it readably. The tests share no state and
 * can run in any order.
 */
#include <QTest>
#include <cmath>

#include "rules/chart_scale.h"
#include "rules/chart_series.h"
#include "rules/date_ticks.h"

using namespace zorva;

// Lets Grouping be the type of a test data column. The macro specialises a Qt template, so it has
// to stand at global scope, outside the namespace below.
Q_DECLARE_METATYPE(zorva::Grouping)

namespace {

using Values = std::vector<std::optional<double>>;

// Days from `first`, one a day, with the given Tmin; the other values follow it.
std::vector<ChartPoint> days_from(QDate first, const Values& tmin) {
    std::vector<ChartPoint> days;
    for (std::size_t i = 0; i < tmin.size(); ++i) {
        const QDate day = first.addDays(static_cast<qint64>(i));
        ChartPoint point{day, day, tmin[i], {}, {}, {}};
        // A day without Tmin still gets a point, with all four values empty: a day on record
        // without data, which differs from a day absent from the list. A Tmin of -3 gives tmax 7,
        // tavg 2 and prcp 3, so a rule that reads the wrong field gets a different number.
        if (tmin[i]) {
            point.tmax = *tmin[i] + 10;
            point.tavg = *tmin[i] + 5;
            // The absolute value keeps precipitation from going below zero on days of frost.
            point.prcp = std::abs(*tmin[i]);
        }
        days.push_back(point);
    }
    return days;
}

// Writes index pairs as "begin-end", where end is one past the last point: "0-1 2-4" is point 0
// alone, then points 2 and 3. No runs give an empty string.
QString runs_text(const std::vector<std::pair<std::size_t, std::size_t>>& runs) {
    QStringList parts;
    for (const auto& [begin, end] : runs) {
        parts << QStringLiteral("%1-%2").arg(begin).arg(end);
    }
    return parts.join(QLatin1Char(' '));
}

// Adds "/year" only to ticks that carry a year of their own, so the expected texts also pin down
// which ticks do.
QString ticks_text(const std::vector<DateTick>& ticks) {
    QStringList parts;
    for (const DateTick& tick : ticks) {
        parts << (tick.year.isEmpty() ? tick.text : tick.text + QLatin1Char('/') + tick.year);
    }
    return parts.join(QLatin1Char(' '));
}

}  // namespace

// Qt Test runs each private slot as a test, except that one named like another with "_data" added
// is called first to supply its rows. Renaming one of such a pair without the other separates the
// test from its data.
class ChartRulesTest : public QObject {
    Q_OBJECT
  private slots:
    void value_scale_data();
    void value_scale();
    void tick_texts_data();
    void tick_texts();
    void grouping_by_span_data();
    void grouping_by_span();
    void weeks_gather_their_days();
    void ten_years_become_months();
    void missing_values_stay_missing();
    void runs_break_at_gaps_data();
    void runs_break_at_gaps();
    void date_ticks_by_span_data();
    void date_ticks_by_span();
};

// Both ends must be multiples of the step that enclose the values, with few enough ticks. For
// -12.3 to -0.4 a step of 2 would need -14 to 0, eight ticks; a step of 5 gives -15 to 0 with
// four.
void ChartRulesTest::value_scale_data() {
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("step");

    QTest::newRow("negative range") << -12.3 << -0.4 << -15.0 << 0.0 << 5.0;
    QTest::newRow("crossing zero") << -7.5 << 23.1 << -10.0 << 30.0 << 10.0;
    // With both ends equal there is no span to divide, so the scale has to open up around the
    // value, here by 1 each way.
    QTest::newRow("a single day's value") << -3.0 << -3.0 << -4.0 << -2.0 << 0.5;
    QTest::newRow("nothing but zeros") << 0.0 << 0.0 << 0.0 << 1.0 << 0.2;
    QTest::newRow("a drizzle") << 0.0 << 0.3 << 0.0 << 0.3 << 0.05;
    // A step of 10 would run from -30 to 40 and need eight ticks, one over the limit, so the step
    // doubles to 20 and the ends move out to -40 and 40.
    QTest::newRow("ten years of temperatures") << -25.4 << 36.2 << -40.0 << 40.0 << 20.0;
    QTest::newRow("a wet month") << 0.0 << 41.7 << 0.0 << 50.0 << 10.0;
    QTest::newRow("reversed ends") << 8.0 << 2.0 << 2.0 << 8.0 << 1.0;
    // An end that is not a number must still yield a usable axis, 0 to 1 with two ticks, rather
    // than NaN ticks.
    QTest::newRow("not a number") << std::nan("") << 3.0 << 0.0 << 1.0 << 1.0;
}

void ChartRulesTest::value_scale() {
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(double, step);

    const AxisScale scale = nice_scale(min, max, 6);
    QCOMPARE(scale.low, low);
    QCOMPARE(scale.high, high);
    QCOMPARE(scale.step, step);
    // The limit of 6 counts intervals, so up to seven ticks may come back: 0 to 0.3 by 0.05 uses
    // them all. A failed check leaves the function, which keeps front() and back() below from
    // being called on an empty list.
    QVERIFY(scale.ticks.size() >= 2 && scale.ticks.size() <= 7);
    QCOMPARE(scale.ticks.front(), low);
    QCOMPARE(scale.ticks.back(), high);
    for (std::size_t i = 1; i < scale.ticks.size(); ++i) {
        // Differences of ticks such as 0.3 - 0.25 carry rounding errors, so the spacing is
        // compared within a small fraction of the step.
        QVERIFY(std::abs(scale.ticks[i] - scale.ticks[i - 1] - step) < step * 1e-9);
    }
}

void ChartRulesTest::tick_texts_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("step");
    QTest::addColumn<QString>("text");

    QTest::newRow("whole") << 10.0 << 5.0 << "10";
    QTest::newRow("negative") << -4.0 << 2.0 << "-4";
    QTest::newRow("negative zero") << -0.0 << 1.0 << "0";
    QTest::newRow("half steps") << 2.5 << 0.5 << "2,5";
    QTest::newRow("half steps, whole tick") << 3.0 << 0.5 << "3,0";
    QTest::newRow("hundredths") << 0.15 << 0.05 << "0,15";
    QTest::newRow("negative zero with decimals") << -0.0 << 0.2 << "0,0";
}

void ChartRulesTest::tick_texts() {
    QFETCH(double, value);
    QFETCH(double, step);
    QFETCH(QString, text);
    QCOMPARE(tick_text(value, step), text);
}

// Pairs of rows sit on both sides of each limit: 120 days are still drawn by day and 121 by week;
// 731 days, two years with one leap day, by week and 732 by month.
void ChartRulesTest::grouping_by_span_data() {
    QTest::addColumn<int>("days");
    QTest::addColumn<Grouping>("grouping");

    QTest::newRow("a single day") << 1 << Grouping::Days;
    QTest::newRow("31 days") << 31 << Grouping::Days;
    QTest::newRow("120 days") << 120 << Grouping::Days;
    QTest::newRow("121 days") << 121 << Grouping::Weeks;
    QTest::newRow("two years") << 731 << Grouping::Weeks;
    QTest::newRow("two years and a day") << 732 << Grouping::Months;
    QTest::newRow("ten years") << 3651 << Grouping::Months;
}

void ChartRulesTest::grouping_by_span() {
    QFETCH(int, days);
    QFETCH(Grouping, grouping);
    QCOMPARE(grouping_for(days), grouping);
}

void ChartRulesTest::weeks_gather_their_days() {
    // Wednesday 1 January 2025 to Sunday 12 January: a short week, then a whole one.
    std::vector<ChartPoint> days = days_from(
        QDate(2025, 1, 1), {-3.0, 1.0, std::nullopt, 2.0, -1.0, 4.0, 0.5, 7.0, 2.0, 3.0, 1.0, 2.0});
    // Reversed input proves that grouped puts the weeks in date order itself.
    std::reverse(days.begin(), days.end());  // order of arrival does not matter
    const std::vector<ChartPoint> weeks = grouped(days, Grouping::Weeks);

    QCOMPARE(weeks.size(), std::size_t(2));
    // A group spans its whole calendar week, Monday to Sunday, even where the data starts later:
    // the first one begins in December though the first day given is 1 January.
    QCOMPARE(weeks[0].first, QDate(2024, 12, 30));
    QCOMPARE(weeks[0].last, QDate(2025, 1, 5));
    QCOMPARE(weeks[1].first, QDate(2025, 1, 6));
    QCOMPARE(weeks[1].last, QDate(2025, 1, 12));
    // Days 1-5: Tmin -3 1 _ 2 -1 4 (the 6th is a Monday).
    QCOMPARE(*weeks[0].tmin, -3.0);
    QCOMPARE(*weeks[0].tmax, 12.0);  // 2 + 10
    // The mean divides by the four days that have a value, not by five. Tavg is Tmin + 5, so -3,
    // 1, 2 and -1 become 2, 6, 7 and 4.
    QCOMPARE(*weeks[0].tavg, (2.0 + 6.0 + 7.0 + 4.0) / 4);
    QCOMPARE(*weeks[0].prcp, 3.0 + 1.0 + 2.0 + 1.0);
    QCOMPARE(*weeks[1].tmin, 0.5);
    QCOMPARE(*weeks[1].tmax, 17.0);
    QCOMPARE(*weeks[1].prcp, 4.0 + 0.5 + 7.0 + 2.0 + 3.0 + 1.0 + 2.0);
}

void ChartRulesTest::ten_years_become_months() {
    const QDate first(2015, 1, 1);
    const QDate last(2024, 12, 31);
    std::vector<nlohmann::json> records;
    // Tmin falls and Tmax rises with the day of the month, so a month's extremes reveal whether
    // its last day was included. Most values are JSON integers, which must be read as numbers too.
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        records.push_back({{"date", day.toString(Qt::ISODate).toStdString()},
                           {"tmin", -day.day()},
                           {"tmax", day.day() * 1.5},
                           {"tavg", day.month()},
                           {"prcp", 0.5}});
    }
    const std::vector<ChartPoint> days = chart_days(records);
    QCOMPARE(days.size(), std::size_t(3653));
    // daysTo leaves out the last day, hence the + 1: 3652 + 1 = 3653 days, ten years with three
    // leap days.
    QCOMPARE(grouping_for(static_cast<int>(first.daysTo(last)) + 1), Grouping::Months);

    const std::vector<ChartPoint> months = grouped(days, Grouping::Months);
    QCOMPARE(months.size(), std::size_t(120));
    QCOMPARE(months.front().first, first);
    QCOMPARE(months.back().last, last);
    // Indexes 0-11 are the months of 2015 and 12 is January 2016.
    const ChartPoint& february_2016 = months[13];
    QCOMPARE(february_2016.first, QDate(2016, 2, 1));
    QCOMPARE(february_2016.last, QDate(2016, 2, 29));
    QCOMPARE(*february_2016.tmin, -29.0);
    QCOMPARE(*february_2016.tmax, 29 * 1.5);
    QCOMPARE(*february_2016.tavg, 2.0);
    QCOMPARE(*february_2016.prcp, 29 * 0.5);
    // Months follow one another without a gap although their first days lie 28 to 31 days apart,
    // so they form a single run.
    QCOMPARE(runs_text(value_runs(months, &ChartPoint::prcp)), QStringLiteral("0-120"));
}

void ChartRulesTest::missing_values_stay_missing() {
    // The first three records keep their day but give no value: null, an absent member and a
    // number written as text all count as missing. A time after the date is ignored. The last two
    // have no readable date and are dropped, which leaves three days.
    const std::vector<nlohmann::json> records = {
        {{"date", "2025-01-01"}, {"tmin", nullptr}, {"tmax", nullptr}, {"prcp", nullptr}},
        {{"date", "2025-01-02 00:00:00"}},
        {{"date", "2025-01-03"}, {"tmin", "-2.0"}, {"tavg", nullptr}},
        {{"date", "nie data"}, {"tmin", 1.0}},
        {{"tmin", 1.0}},
    };
    const std::vector<ChartPoint> days = chart_days(records);
    QCOMPARE(days.size(), std::size_t(3));
    QCOMPARE(days[1].first, QDate(2025, 1, 2));
    for (const Grouping grouping : {Grouping::Days, Grouping::Weeks, Grouping::Months}) {
        for (const ChartPoint& point : grouped(days, grouping)) {
            // Groups made of empty days must stay empty; a precipitation sum of 0 here would show
            // missing data as dry weather.
            QVERIFY(!point.tmin && !point.tmax && !point.tavg && !point.prcp);
        }
    }
    QVERIFY(value_runs(days, &ChartPoint::tmin).empty());
    QVERIFY(value_runs(days, &ChartPoint::prcp).empty());
}

void ChartRulesTest::runs_break_at_gaps_data() {
    QTest::addColumn<Values>("tmin");
    QTest::addColumn<int>("left_out");  // index of a day without any record, -1: none
    QTest::addColumn<QString>("runs");

    const auto _ = std::nullopt;
    QTest::newRow("a single day") << Values{1.0} << -1 << "0-1";
    QTest::newRow("unbroken") << Values{1.0, 2.0, 3.0} << -1 << "0-3";
    QTest::newRow("null in the middle") << Values{1.0, _, 3.0, 4.0} << -1 << "0-1 2-4";
    QTest::newRow("nulls at both ends") << Values{_, 2.0, 3.0, _} << -1 << "1-3";
    // Without index 2 the list holds 1, 2 and 4 January at indexes 0, 1 and 2. All have values, so
    // only the jump in dates can split the run, and the second run starts at the new index 2.
    QTest::newRow("a day without record") << Values{1.0, 2.0, 3.0, 4.0} << 2 << "0-2 2-3";
    QTest::newRow("zero is a value") << Values{0.0, 0.0} << -1 << "0-2";
    QTest::newRow("all null") << Values{_, _, _} << -1 << "";
}

void ChartRulesTest::runs_break_at_gaps() {
    QFETCH(Values, tmin);
    QFETCH(int, left_out);
    QFETCH(QString, runs);
    std::vector<ChartPoint> days = days_from(QDate(2025, 1, 1), tmin);
    if (left_out >= 0) {
        days.erase(days.begin() + left_out);
    }
    QCOMPARE(runs_text(value_runs(days, &ChartPoint::tmin)), runs);
}

// The year goes with the first tick and with the first one in a new year; when the ticks are years
// themselves, it is not repeated. Twelve monthly ticks would exceed the limit of 10, so the year
// from March is marked every second month.
void ChartRulesTest::date_ticks_by_span_data() {
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QString>("ticks");

    QTest::newRow("a single day") << QDate(2025, 1, 1) << QDate(2025, 1, 1) << "01-01/2025";
    QTest::newRow("31 days") << QDate(2025, 1, 1) << QDate(2025, 1, 31)
                             << "01-01/2025 06-01 11-01 16-01 21-01 26-01 31-01";
    QTest::newRow("over new year")
        << QDate(2024, 12, 20) << QDate(2025, 1, 10) << "20-12/2024 25-12 30-12 04-01/2025 09-01";
    QTest::newRow("120 days") << QDate(2025, 1, 1) << QDate(2025, 4, 30)
                              << "01-01/2025 15-01 29-01 12-02 26-02 12-03 26-03 09-04 23-04";
    QTest::newRow("a year from March")
        << QDate(2024, 3, 1) << QDate(2025, 2, 28) << "mar/2024 maj lip wrz lis sty/2025";
    QTest::newRow("ten years") << QDate(2015, 1, 1) << QDate(2024, 12, 31)
                               << "2015 2016 2017 2018 2019 2020 2021 2022 2023 2024";
    QTest::newRow("reversed") << QDate(2025, 2, 1) << QDate(2025, 1, 1) << "";
}

void ChartRulesTest::date_ticks_by_span() {
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QString, ticks);
    QCOMPARE(ticks_text(date_ticks(first, last, 10)), ticks);
}

// The moc output has to be included after this because the class with Q_OBJECT is defined in a
// .cpp file.
QTEST_MAIN(ChartRulesTest)
#include "test_chart_rules.moc"
