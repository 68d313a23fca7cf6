#include <QLayout>
#include <QTest>

#include "app/zorva_app.h"
#include "app_harness.h"
#include "lists/read_only_combo.h"
#include "rules/clock.h"
#include "rules/months.h"
#include "selection/date_rules.h"
#include "selection/localities.h"

using namespace zorva;

namespace {

// One row's three lists, set as the program would set them.
struct Row {
    ReadOnlyCombo day{2};
    ReadOnlyCombo month{11};
    ReadOnlyCombo year{4};
    Row(const QString& d, const QString& m, const QString& y) {
        month.set_entries(month_names());
        year.set_entries(year_entries(2026));
        month.set_text(m);
        year.set_text(y);
        update_days_for(&day, &month, &year);
        day.set_text(d);
    }
    void rule() { update_days_for(&day, &month, &year); }
};

QDateTime at(int year, int month, int day) {
    return QDateTime(QDate(year, month, day), QTime(9, 30));
}

}  // namespace

class DateRulesTest : public QObject {
    Q_OBJECT
  private slots:
    void vocabulary();
    void day_list_follows_month_and_year_data();
    void day_list_follows_month_and_year();
    void unreadable_month_or_year_changes_nothing();
    void date_from_a_row_data();
    void date_from_a_row();
    void rows_are_preset_and_act_on_their_own_day_list();
    void year_lists_start_at_the_start_year();
};

void DateRulesTest::vocabulary() {
    QCOMPARE(LOKALIZACJE.size(), size_t(10));
    QCOMPARE(LOKALIZACJE.front().name, QStringLiteral("Maków Mazowiecki"));
    QCOMPARE(LOKALIZACJE.back().name, QStringLiteral("Rzewnie"));
    QCOMPARE(find_locality(QStringLiteral("Młynarze"))->lat, 53.033);
    QCOMPARE(find_locality(QStringLiteral("Płoniawy-Bramura"))->lon, 21.05);
    QVERIFY(find_locality(QStringLiteral("Makow Mazowiecki")) == nullptr);
    QCOMPARE(month_names().size(), 12);
    QCOMPARE(month_names().first(), QStringLiteral("Styczeń"));
    QCOMPARE(*MIESIACE_ODWROTNE(QStringLiteral("Grudzień")), QStringLiteral("12"));
    QCOMPARE(*MIESIACE_ODWROTNE(QStringLiteral("Październik")), QStringLiteral("10"));
    QVERIFY(!MIESIACE_ODWROTNE(QStringLiteral("Grudzien")));
    QVERIFY(!MIESIACE_ODWROTNE(QString()));
    QCOMPARE(year_entries(2026).size(), 11);
    QCOMPARE(year_entries(2026).last(), QStringLiteral("2016"));
}

void DateRulesTest::day_list_follows_month_and_year_data() {
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("picked_month");
    QTest::addColumn<QString>("picked_year");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Luty 2024") << "10"
                               << "Styczeń"
                               << "2024"
                               << "Luty"
                               << "" << 29 << "10";
    QTest::newRow("Luty 2025") << "10"
                               << "Styczeń"
                               << "2025"
                               << "Luty"
                               << "" << 28 << "10";
    QTest::newRow("Luty 2016") << "10"
                               << "Styczeń"
                               << "2016"
                               << "Luty"
                               << "" << 29 << "10";
    QTest::newRow("29 Luty, year 2025") << "29"
                                        << "Luty"
                                        << "2024"
                                        << ""
                                        << "2025" << 28 << "01";
    QTest::newRow("31 Styczeń to Kwiecień") << "31"
                                            << "Styczeń"
                                            << "2025"
                                            << "Kwiecień"
                                            << "" << 30 << "01";
    QTest::newRow("30 Kwiecień to Maj") << "30"
                                        << "Kwiecień"
                                        << "2025"
                                        << "Maj"
                                        << "" << 31 << "30";
    QTest::newRow("same month again") << "31"
                                      << "Marzec"
                                      << "2025"
                                      << "Marzec"
                                      << "" << 31 << "31";
}

void DateRulesTest::day_list_follows_month_and_year() {
    QFETCH(QString, day);
    QFETCH(QString, month);
    QFETCH(QString, year);
    QFETCH(QString, picked_month);
    QFETCH(QString, picked_year);
    QFETCH(int, days);
    QFETCH(QString, shown);
    Row row(day, month, year);
    if (!picked_month.isEmpty()) {
        row.month.pick(picked_month);
    }
    if (!picked_year.isEmpty()) {
        row.year.pick(picked_year);
    }
    row.rule();
    QStringList expected;
    for (int number = 1; number <= days; ++number) {
        expected << QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
    }
    QCOMPARE(row.day.entries(), expected);
    QCOMPARE(row.day.entries().first(), QStringLiteral("01"));
    QCOMPARE(row.day.entries().last(), QString::number(days));
    QCOMPARE(row.day.text(), shown);
}

void DateRulesTest::unreadable_month_or_year_changes_nothing() {
    for (const auto& [month, year] : {std::pair<QString, QString>{"", "2024"},
                                      {"Lutego", "2024"},
                                      {"Luty", ""},
                                      {"Luty", "dwa"}}) {
        Row row(QStringLiteral("31"), QStringLiteral("Styczeń"), QStringLiteral("2024"));
        row.month.set_text(month);
        row.year.set_text(year);
        row.rule();
        QCOMPARE(row.day.entries().size(), 31);
        QCOMPARE(row.day.text(), QStringLiteral("31"));
    }
}

void DateRulesTest::date_from_a_row_data() {
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QDate>("expected");  // invalid: the row forms no date
    QTest::newRow("5 Marzec 2021") << "05"
                                   << "Marzec"
                                   << "2021" << QDate(2021, 3, 5);
    QTest::newRow("29 Luty 2024") << "29"
                                  << "Luty"
                                  << "2024" << QDate(2024, 2, 29);
    QTest::newRow("31 Luty") << "31"
                             << "Luty"
                             << "2024" << QDate();
    QTest::newRow("29 Luty 2025") << "29"
                                  << "Luty"
                                  << "2025" << QDate();
    QTest::newRow("unknown month") << "05"
                                   << "Marz"
                                   << "2021" << QDate();
    QTest::newRow("empty month") << "05"
                                 << ""
                                 << "2021" << QDate();
    QTest::newRow("year not a number") << "05"
                                       << "Marzec"
                                       << "rok" << QDate();
}

void DateRulesTest::date_from_a_row() {
    QFETCH(QString, day);
    QFETCH(QString, month);
    QFETCH(QString, year);
    QFETCH(QDate, expected);
    ReadOnlyCombo d(2), m(11), y(4);
    d.set_text(day);
    m.set_text(month);
    y.set_text(year);
    if (expected.isValid()) {
        QCOMPARE(build_date_from_combos(&d, &m, &y), expected);
    } else {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, build_date_from_combos(&d, &m, &y));
    }
}

void DateRulesTest::rows_are_preset_and_act_on_their_own_day_list() {
    testworld::Environment env;
    const ClockOverride clock(at(2025, 6, 17));
    ZorvaApp app;
    QWidget parent;

    auto [plain, plain_day, plain_month, plain_year] =
        app._make_date_row(&parent, QStringLiteral("Od:"));
    QCOMPARE(plain_day->text(), QStringLiteral("01"));
    QCOMPARE(plain_month->text(), QStringLiteral("Czerwiec"));
    QCOMPARE(plain_year->text(), QStringLiteral("2025"));
    QCOMPARE(plain_day->entries().size(), 30);
    QCOMPARE(plain_year->entries().first(), QStringLiteral("2025"));
    QCOMPARE(plain->layout()->contentsMargins(), QMargins(20, 0, 20, 6));

    auto [dated, dated_day, dated_month, dated_year] =
        app._make_date_row(&parent, QStringLiteral("Do:"), QDate(2025, 3, 31), 20, {0, 6}, 26);
    QCOMPARE(dated_day->text(), QStringLiteral("31"));
    QCOMPARE(dated_month->text(), QStringLiteral("Marzec"));
    QCOMPARE(dated_year->text(), QStringLiteral("2025"));
    QCOMPARE(dated_day->entries().size(), 31);

    // A user's pick in one row touches only that row's day list.
    dated_month->pick(QStringLiteral("Kwiecień"));
    QCOMPARE(dated_day->text(), QStringLiteral("01"));
    QCOMPARE(dated_day->entries().size(), 30);
    QCOMPARE(plain_day->entries().size(), 30);
    plain_month->pick(QStringLiteral("Luty"));
    QCOMPARE(plain_day->entries().size(), 28);
    QCOMPARE(dated_day->entries().size(), 30);
    // The day list is not one of the lists that rebuild it.
    dated_day->pick(QStringLiteral("15"));
    QCOMPARE(dated_day->entries().size(), 30);
}

void DateRulesTest::year_lists_start_at_the_start_year() {
    testworld::Environment env;
    QWidget parent;
    {
        const ClockOverride clock(at(2016, 1, 20));
        ZorvaApp app;
        auto [row, day, month, year] = app._make_date_row(&parent, QStringLiteral("Od:"));
        QCOMPARE(year->entries(), QStringList{QStringLiteral("2016")});
        QCOMPARE(month->text(), QStringLiteral("Styczeń"));
    }
    {
        const ClockOverride clock(at(2015, 12, 31));
        ZorvaApp app;
        auto [row, day, month, year] = app._make_date_row(&parent, QStringLiteral("Od:"));
        QVERIFY(year->entries().isEmpty());
        QCOMPARE(year->text(), QStringLiteral("2015"));
        QCOMPARE(day->entries().size(), 31);
        QCOMPARE(app.TERAZ, at(2015, 12, 31));
    }
}

QTEST_MAIN(DateRulesTest)
#include "test_date_rules.moc"
