/*
 * Checks how a period's temperature and precipitation are set against the climate normals of its
 * months, from the raw records to the texts of the table. Each case builds records as JSON text
 * and normals with set_normal, passes both to period_against_normal, turns the result into rows
 * with against_normal_rows, and compares them as one joined string. The class limits and the
 * signed difference, which those texts depend on, also have tests of their own. The last test
 * looks at the numbers before they become text.
 */
#include <QTest>

#include "rules/normal_comparison.h"
#include "rules/precipitation_class.h"
#include "rules/unit_space.h"

using namespace zorva;

namespace {

// Records as the archive hands them over, parsed from JSON text.
std::vector<nlohmann::json> parsed(const QString& text) {
    // Going through real JSON text keeps the difference between "0" and "5.0", and between null
    // and an absent member. Malformed text throws, so a slip in a test's records does not pass as
    // an empty list.
    return nlohmann::json::parse(text.toStdString()).get<std::vector<nlohmann::json>>();
}

// `month` (1-12) with the mean temperature and the precipitation total given;
// NaN leaves a value out.
void set_normal(ClimateNormals& normals, int month, double tavg, double prcp) {
    // Starts from an empty entry and replaces the whole month, so a second call for the same month
    // keeps nothing of the first. Months never set keep their default entry.
    MonthNormal normal;
    if (!std::isnan(tavg)) {
        normal.tavg = tavg;
    }
    if (!std::isnan(prcp)) {
        normal.prcp = prcp;
    }
    // The month has to be 1-12: 0 would wrap round to a huge index.
    normals.months[static_cast<std::size_t>(month - 1)] = normal;
}

// Expected texts write the space between a number and its unit as '~'.
QString shown(const QString& text) {
    // Works on a copy because replace changes the string in place. Every '~' is replaced, so an
    // expected text cannot contain one of its own.
    QString result = text;
    return result.replace(QLatin1Char('~'), UNIT_SPACE);
}

// The rows as "period | mean | difference | total | percent | class", each
// followed by " [note]" when it has one, one a line.
QString joined(const std::vector<AgainstNormalRow>& rows) {
    // Puts no line break after the last row, so expected texts must not end with one either.
    QStringList texts;
    for (const AgainstNormalRow& row : rows) {
        QString text = QStringList{row.period, row.mean,    row.difference,
                                   row.total,  row.percent, row.precipitation_class}
                           .join(QStringLiteral(" | "));
        if (!row.note.isEmpty()) {
            text += QStringLiteral(" [") + row.note + QLatin1Char(']');
        }
        texts << text;
    }
    return texts.join(QLatin1Char('\n'));
}

// A record of `date` with `tavg` and `prcp` as JSON texts ("null", or "-"
// for a member left out).
QString record(const char* date, const char* tavg, const char* prcp) {
    // The opening brace here is closed by the return below. The values go in unquoted, so "5.0"
    // becomes a number and "null" a JSON null.
    QString text = QStringLiteral(R"({"date":"%1")").arg(QLatin1String(date));
    if (QLatin1String(tavg) != QLatin1String("-")) {
        text += QStringLiteral(R"(,"tavg":%1)").arg(QLatin1String(tavg));
    }
    if (QLatin1String(prcp) != QLatin1String("-")) {
        text += QStringLiteral(R"(,"prcp":%1)").arg(QLatin1String(prcp));
    }
    return text + QLatin1Char('}');
}

// The same record on each day from `first` to `last`.
QString every_day(QDate first, QDate last, const char* tavg, const char* prcp) {
    QStringList texts;
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        // The temporary byte array lives until the end of the whole statement, so the pointer
        // stays valid while record reads it.
        texts << record(day.toString(Qt::ISODate).toLatin1().constData(), tavg, prcp);
    }
    // The result has no brackets and no comma at its ends, so pieces can be joined with "," before
    // the test wraps them in an array. An empty piece would leave a stray comma and fail to parse.
    return texts.join(QLatin1Char(','));
}

// Passed to set_normal for a value to leave out. NaN does not equal even itself, which is why
// set_normal asks std::isnan instead of comparing.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// Makes ClimateNormals usable as a data column, so that each row can carry its own normals.
Q_DECLARE_METATYPE(ClimateNormals)

class NormalComparisonTest : public QObject {
    Q_OBJECT
  private slots:
    void precipitation_class_edges_data();
    void precipitation_class_edges();
    void signed_difference_data();
    void signed_difference();
    void rows_of_a_period_data();
    void rows_of_a_period();
    void pro_rated_normal_follows_the_days_covered();
};

// The input is a percentage of the normal, not a fraction. Each limit belongs to the class above
// it, and the rows a tenth below are the nearest values that one printed decimal can show.
void NormalComparisonTest::precipitation_class_edges_data() {
    QTest::addColumn<double>("percent");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << 0.0 << "skrajnie suchy";
    QTest::newRow("24.9") << 24.9 << "skrajnie suchy";
    QTest::newRow("25 opens bardzo suchy") << 25.0 << "bardzo suchy";
    QTest::newRow("49.9") << 49.9 << "bardzo suchy";
    QTest::newRow("50 opens suchy") << 50.0 << "suchy";
    QTest::newRow("74.9") << 74.9 << "suchy";
    QTest::newRow("75 opens normalny") << 75.0 << "normalny";
    QTest::newRow("124.9") << 124.9 << "normalny";
    QTest::newRow("125 opens wilgotny") << 125.0 << "wilgotny";
    QTest::newRow("149.9") << 149.9 << "wilgotny";
    QTest::newRow("150 opens bardzo wilgotny") << 150.0 << "bardzo wilgotny";
    QTest::newRow("199.9") << 199.9 << "bardzo wilgotny";
    QTest::newRow("200 opens skrajnie wilgotny") << 200.0 << "skrajnie wilgotny";
    QTest::newRow("350") << 350.0 << "skrajnie wilgotny";
}

void NormalComparisonTest::precipitation_class_edges() {
    QFETCH(double, percent);
    QFETCH(QString, expected);
    QCOMPARE(precipitation_class(percent), expected);
}

// The sign is chosen after rounding, so -0.04 gives "0.0" and not "-0.0". Ties go away from zero:
// 0.25 is exact in binary, and rounding half to even would give 0.2.
void NormalComparisonTest::signed_difference_data() {
    QTest::addColumn<double>("difference");
    QTest::addColumn<QString>("expected");
    QTest::newRow("positive") << 1.3 << "+1.3";
    QTest::newRow("half up") << 0.25 << "+0.3";
    QTest::newRow("half down, away from zero") << -0.25 << "-0.3";
    QTest::newRow("negative") << -2.0 << "-2.0";
    QTest::newRow("zero") << 0.0 << "0.0";
    QTest::newRow("negative zero") << -0.0 << "0.0";
    QTest::newRow("rounds to negative zero") << -0.04 << "0.0";
    QTest::newRow("rounds to zero") << 0.04 << "0.0";
    QTest::newRow("rounds to a tenth") << 0.05 << "+0.1";
}

void NormalComparisonTest::signed_difference() {
    QFETCH(double, difference);
    QFETCH(QString, expected);
    QCOMPARE(signed_one_decimal_text(difference), expected);
}

// Each expected text has a row per month and then one for the whole period. Text fields tell the
// gaps apart: "brak danych" where nothing was measured, "brak normy" where the normal has no
// value, and "-" where there is nothing to work out.
void NormalComparisonTest::rows_of_a_period_data() {
    QTest::addColumn<QString>("records");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<ClimateNormals>("normals");
    QTest::addColumn<QString>("expected");

    {
        // 12 of 31 days: the normal's 62 mm come to 24 mm.
        ClimateNormals normals;
        // The note on a partial month appears only in the month's row, not in the row for the
        // whole period.
        set_normal(normals, 3, 3.7, 62.0);
        QTest::newRow("partial month pro-rated")
            << every_day({2024, 3, 20}, {2024, 3, 31}, "5.0", "2.0") << QDate(2024, 3, 20)
            << QDate(2024, 3, 31) << normals
            << "Marzec 2024 | 5.0 | +1.3 | 24.0 | 100.0 | normalny"
               " [niepełny miesiąc: 12 z 31 dni]\n"
               "Cały okres | 5.0 | +1.3 | 24.0 | 100.0 | normalny";
    }
    {
        // 29 days of a leap February; a difference of -0.04 prints without a sign.
        ClimateNormals normals;
        // The normal total of 38 mm belongs to all 29 days: 29 / 38 is 76.3 %. For the ten days of
        // the second row it shrinks to about 13.1 mm, and 10 / 13.1 gives the same percentage.
        // Dividing by 28 would change that.
        set_normal(normals, 2, 0.04, 38.0);
        QTest::newRow("leap February, whole") << every_day({2024, 2, 1}, {2024, 2, 29}, "0", "1.0")
                                              << QDate(2024, 2, 1) << QDate(2024, 2, 29) << normals
                                              << "Luty 2024 | 0.0 | 0.0 | 29.0 | 76.3 | normalny\n"
                                                 "Cały okres | 0.0 | 0.0 | 29.0 | 76.3 | normalny";
        QTest::newRow("leap February, partial")
            << every_day({2024, 2, 20}, {2024, 2, 29}, "0", "1.0") << QDate(2024, 2, 20)
            << QDate(2024, 2, 29) << normals
            << "Luty 2024 | 0.0 | 0.0 | 10.0 | 76.3 | normalny"
               " [niepełny miesiąc: 10 z 29 dni]\n"
               "Cały okres | 0.0 | 0.0 | 10.0 | 76.3 | normalny";
    }
    {
        // Exactly 50 % and 125 %: each class holds its lower edge.
        ClimateNormals normals;
        // Both months cover 2 of 31 days, so the normals become 2 mm and 4 mm. The whole period
        // compares sums, 6 mm with 6 mm, and gives 100 %; averaging the two percentages would give
        // 87.5 %.
        set_normal(normals, 12, 0.5, 31.0);
        set_normal(normals, 1, -1.5, 62.0);
        QTest::newRow("across the year's end")
            << record("2023-12-30", "1.0", "0.5") + "," + record("2023-12-31", "3.0", "0.5") + "," +
                   record("2024-01-01", "-1.0", "5.0") + "," + record("2024-01-02", "-3.0", "0.0")
            << QDate(2023, 12, 30) << QDate(2024, 1, 2) << normals
            << "Grudzień 2023 | 2.0 | +1.5 | 1.0 | 50.0 | suchy"
               " [niepełny miesiąc: 2 z 31 dni]\n"
               "Styczeń 2024 | -2.0 | -0.5 | 5.0 | 125.0 | wilgotny"
               " [niepełny miesiąc: 2 z 31 dni]\n"
               "Cały okres | 0.0 | +0.5 | 6.0 | 100.0 | normalny";
    }
    {
        // Three January days at +2.0 and one February day at -2.0 make +1.0
        // when each day weighs the same (0.0 if each month did).
        ClimateNormals normals;
        // The mean is weighted by days as well: (3 * 2.0 + 0.0) / 4 = 1.5. January leaves the
        // precipitation member out and February has null, and both must read as no data. A measure
        // without any value gets no count of lacking days in the note.
        set_normal(normals, 1, 0.0, 40.0);
        set_normal(normals, 2, 2.0, 30.0);
        QTest::newRow("days weighted, no precipitation")
            << every_day({2024, 1, 29}, {2024, 1, 31}, "2.0", "-") + "," +
                   record("2024-02-01", "0.0", "null")
            << QDate(2024, 1, 29) << QDate(2024, 2, 1) << normals
            << "Styczeń 2024 | 2.0 | +2.0 | brak danych | - | -"
               " [niepełny miesiąc: 3 z 31 dni]\n"
               "Luty 2024 | 0.0 | -2.0 | brak danych | - | -"
               " [niepełny miesiąc: 1 z 29 dni]\n"
               "Cały okres | 1.5 | +1.0 | brak danych | - | -";
    }
    {
        ClimateNormals normals;  // no April at all
        // Lacking days are counted for each measure, and a day without a record counts like one
        // with null. Of April's 30 days two have a temperature and one has precipitation, which
        // leaves 28 and 29.
        set_normal(normals, 3, 5.0, 30.0);
        QTest::newRow("month missing from the normal, days lacking")
            << record("2024-04-01", "10.0", "3.0") + "," + record("2024-04-02", "11.0", "null")
            << QDate(2024, 4, 1) << QDate(2024, 4, 30) << normals
            << "Kwiecień 2024 | 10.5 | brak normy | 3.0 | brak normy | -"
               " [temperatura – brak danych: 28~dni; opad – brak danych: 29~dni]\n"
               "Cały okres | 10.5 | brak normy | 3.0 | brak normy | -"
               " [temperatura – brak danych: 28~dni; opad – brak danych: 29~dni]";
    }
    {
        // 74.96 % prints as 75.0 % and is classed as printed.
        ClimateNormals normals;
        // A normal without a mean must not spoil the precipitation side. The month is complete, so
        // its normal stays 100 mm; classed before rounding, 74.96 % would be "suchy" beside a
        // printed 75.0.
        set_normal(normals, 6, kNone, 100.0);
        QTest::newRow("null mean in the normal, percentage classed as printed")
            << record("2024-06-10", "15.0", "74.96") << QDate(2024, 6, 1) << QDate(2024, 6, 30)
            << normals
            << "Czerwiec 2024 | 15.0 | brak normy | 75.0 | 75.0 | normalny"
               " [temperatura – brak danych: 29~dni; opad – brak danych: 29~dni]\n"
               "Cały okres | 15.0 | brak normy | 75.0 | 75.0 | normalny"
               " [temperatura – brak danych: 29~dni; opad – brak danych: 29~dni]";
    }
    {
        ClimateNormals normals;
        // The normal exists here, yet the difference and the percentage are "-": without
        // measurements there is nothing to compare. A total of 0.0 would wrongly report a
        // completely dry month.
        set_normal(normals, 7, 18.0, 80.0);
        QTest::newRow("no records at all")
            << QString() << QDate(2024, 7, 1) << QDate(2024, 7, 31) << normals
            << "Lipiec 2024 | brak danych | - | brak danych | - | -\n"
               "Cały okres | brak danych | - | brak danych | - | -";
    }
}

void NormalComparisonTest::rows_of_a_period() {
    QFETCH(QString, records);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(ClimateNormals, normals);
    QFETCH(QString, expected);
    // The brackets turn the joined records into an array, and an empty string into an empty one.
    // The first call does the arithmetic; the second only gives the result its wording.
    const PeriodAgainstNormal comparison = period_against_normal(
        parsed(QLatin1Char('[') + records + QLatin1Char(']')), from, to, normals);
    QCOMPARE(joined(against_normal_rows(comparison)), shown(expected));
}

void NormalComparisonTest::pro_rated_normal_follows_the_days_covered() {
    ClimateNormals normals;
    // With 58 and 62 mm the daily shares come out even: 58 * 14 / 28 = 29 and 62 * 10 / 31 = 20.
    // The days covered come from the period asked for, not from the records, of which there are
    // none.
    set_normal(normals, 2, 1.0, 58.0);
    set_normal(normals, 3, 1.0, 62.0);
    const PeriodAgainstNormal comparison = period_against_normal(
        std::vector<nlohmann::json>{}, QDate(2023, 2, 15), QDate(2023, 3, 10), normals);
    // Checked first because the lines below index both months.
    QCOMPARE(comparison.months.size(), std::size_t(2));
    // 14 of February 2023's 28 days, 10 of March's 31.
    QCOMPARE(comparison.months[0].days_covered, 14);
    QCOMPARE(comparison.months[0].days_in_month, 28);
    QCOMPARE(*comparison.months[0].normal_prcp, 29.0);
    QCOMPARE(comparison.months[1].days_covered, 10);
    QCOMPARE(*comparison.months[1].normal_prcp, 20.0);
    // No precipitation was measured, so the percentage must be empty and not 0, which would be
    // classed as extremely dry.
    QVERIFY(!comparison.prcp_percent);
}

// Creates no application object, so nothing tested here may depend on one, such as an event loop
// or a window.
QTEST_APPLESS_MAIN(NormalComparisonTest)
#include "test_normal_comparison.moc"
