/*
 * Pins the exact text made from a weather value, taken either from a JSON record or from a bare
 * double. The JSON rows go through the parser, so the way a number is written counts: a decimal
 * point or an exponent makes it a double, otherwise it is an integer. The second set of rows
 * bypasses JSON, which has no notation for NaN or infinity.
 */
#include <QTest>
#include <limits>

#include "rules/value_text.h"

using namespace zorva;

class ValueTextTest : public QObject {
    Q_OBJECT
  private slots:
    void fmt_data();
    void doubles_outside_json_data();
    void doubles_outside_json();
    void fmt();
};

void ValueTextTest::fmt_data() {
    QTest::addColumn<QByteArray>("record");  // JSON; the value is member "v"
    QTest::addColumn<QString>("text");
    QTest::newRow("1013") << QByteArray(R"({"v": 1013})") << "1013";
    QTest::newRow("1013.0") << QByteArray(R"({"v": 1013.0})") << "1013.0";
    QTest::newRow("0") << QByteArray(R"({"v": 0})") << "0";
    QTest::newRow("0.0") << QByteArray(R"({"v": 0.0})") << "0.0";
    // Written as an integer, minus zero has no sign left to show; the double in the next row keeps
    // its sign.
    QTest::newRow("-0") << QByteArray(R"({"v": -0})") << "0";
    QTest::newRow("-0.0") << QByteArray(R"({"v": -0.0})") << "-0.0";
    QTest::newRow("-3") << QByteArray(R"({"v": -3})") << "-3";
    QTest::newRow("-3.4") << QByteArray(R"({"v": -3.4})") << "-3.4";
    QTest::newRow("12.30") << QByteArray(R"({"v": 12.30})") << "12.3";
    QTest::newRow("1e2") << QByteArray(R"({"v": 1e2})") << "100.0";
    // Below 0.0001 the text turns to exponent form, while 0.0001 itself stays plain, as a later
    // row shows.
    QTest::newRow("1e-05") << QByteArray(R"({"v": 1e-05})") << "1e-05";
    QTest::newRow("1.234e-07") << QByteArray(R"({"v": 1.234e-07})") << "1.234e-07";
    QTest::newRow("1.5e+16") << QByteArray(R"({"v": 1.5e+16})") << "1.5e+16";
    // The upper switch lies at 1e16: this value takes an exponent, while 9999999999999998.0, the
    // nearest double below it, is written out.
    QTest::newRow("1e16") << QByteArray(R"({"v": 1e16})") << "1e+16";
    QTest::newRow("9999999999999998.0")
        << QByteArray(R"({"v": 9999999999999998.0})") << "9999999999999998.0";
    QTest::newRow("0.0001") << QByteArray(R"({"v": 0.0001})") << "0.0001";
    QTest::newRow("0.00012") << QByteArray(R"({"v": 0.00012})") << "0.00012";
    QTest::newRow("123456789012345.6")
        << QByteArray(R"({"v": 123456789012345.6})") << "123456789012345.6";
    QTest::newRow("1009.6") << QByteArray(R"({"v": 1009.6})") << "1009.6";
    // Needs all 17 significant digits; a shorter text would read back as a different double.
    QTest::newRow("0.1+0.2") << QByteArray(R"({"v": 0.30000000000000004})")
                             << "0.30000000000000004";
    QTest::newRow("text") << QByteArray(R"({"v": "b/d"})") << "b/d";
    QTest::newRow("null") << QByteArray(R"({"v": null})") << "brak";
    // An absent member reads the same as a null one.
    QTest::newRow("missing") << QByteArray(R"({"w": 1})") << "brak";
    QTest::newRow("true") << QByteArray(R"({"v": true})") << "true";
    QTest::newRow("array") << QByteArray(R"({"v": [1, 2.5]})") << "[1,2.5]";
    QTest::newRow("object") << QByteArray(R"({"v": {"a": null}})") << R"({"a":null})";
}

void ValueTextTest::fmt() {
    QFETCH(QByteArray, record);
    QFETCH(QString, text);
    QCOMPARE(fmt_member(nlohmann::json::parse(record.toStdString()), "v"), text);
}

void ValueTextTest::doubles_outside_json_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "nan";
    // The sign of a NaN is dropped, unlike that of infinity.
    QTest::newRow("-nan") << -std::numeric_limits<double>::quiet_NaN() << "nan";
    QTest::newRow("inf") << std::numeric_limits<double>::infinity() << "inf";
    QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << "-inf";
}

void ValueTextTest::doubles_outside_json() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(shortest_double_text(value), text);
}

QTEST_MAIN(ValueTextTest)
#include "test_value_text.moc"
