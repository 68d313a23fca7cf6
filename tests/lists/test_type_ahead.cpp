/*
 * Checks how a list picks an entry from typed characters: type_ahead_match gets the entries, the
 * index shown and the text typed so far, and answers with an index or -1. The rows of match_data
 * feed match one at a time. They cover place names with Polish letters and two-digit days, where a
 * repeated digit may be either a number or a step onwards.
 */
#include <QTest>

#include "lists/type_ahead.h"

using namespace zorva;

class TypeAheadTest : public QObject {
    Q_OBJECT
  private slots:
    void match_data();
    void match();
};

namespace {

const QStringList kPlaces = {"Maków Mazowiecki", "Różan",    "Krasnosielc",
                             "Młynarze",         "Karniewo", "Rzewnie"};

QStringList days() {
    QStringList entries;
    for (int day = 1; day <= 31; ++day) {
        entries << QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0'));
    }
    return entries;
}

}  // namespace

void TypeAheadTest::match_data() {
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("picked");

    // 0 Maków Mazowiecki, 1 Różan, 2 Krasnosielc, 3 Młynarze, 4 Karniewo, 5 Rzewnie
    QTest::newRow("first letter, from the next entry") << kPlaces << 0 << "k" << 2;
    QTest::newRow("letter case aside") << kPlaces << 0 << "K" << 2;
    // No place begins with "kk", so the repeated letter moves from Krasnosielc (2) to the next K,
    // Karniewo (4).
    QTest::newRow("the letter again steps on") << kPlaces << 2 << "kk" << 4;
    QTest::newRow("and round again") << kPlaces << 4 << "kkk" << 2;
    // One letter searches from the entry after the shown one, but a longer beginning tries the
    // shown entry first: Krasnosielc still fits "kr".
    QTest::newRow("a longer beginning stays on the shown entry") << kPlaces << 2 << "kr" << 2;
    QTest::newRow("a longer beginning finds its entry") << kPlaces << 2 << "ka" << 4;
    QTest::newRow("round past the end") << kPlaces << 5 << "m" << 0;
    QTest::newRow("Polish letters") << kPlaces << 0 << "r" << 1;
    QTest::newRow("Polish letters, upper case") << kPlaces << 0 << "Ró" << 1;
    QTest::newRow("the only entry of a letter stays") << kPlaces << 1 << "ró" << 1;
    QTest::newRow("no entry begins so") << kPlaces << 0 << "x" << -1;
    QTest::newRow("no shown entry") << kPlaces << -1 << "m" << 0;
    QTest::newRow("nothing typed") << kPlaces << 0 << "" << -1;

    // Entries "01" … "31": index = day - 1.
    QTest::newRow("a number with a digit twice") << days() << 11 << "11" << 10;
    // An entry does begin with "22", so this is the number and not a second step: day 22 has index
    // 21.
    QTest::newRow("twenty-two") << days() << 5 << "22" << 21;
    QTest::newRow("one digit steps on") << days() << 11 << "1" << 12;
    QTest::newRow("a leading zero") << days() << 20 << "0" << 0;
    // No day begins with "000", so it counts as "0" repeated: from "01" (index 0) on to "02"
    // (index 1).
    QTest::newRow("the same digit again steps on when no day begins so")
        << days() << 0 << "000" << 1;
    QTest::newRow("a day that is not") << days() << 0 << "32" << -1;
}

void TypeAheadTest::match() {
    QFETCH(QStringList, entries);
    QFETCH(int, current);
    QFETCH(QString, typed);
    QFETCH(int, picked);
    QCOMPARE(type_ahead_match(entries, current, typed), picked);
}

QTEST_APPLESS_MAIN(TypeAheadTest)
#include "test_type_ahead.moc"
