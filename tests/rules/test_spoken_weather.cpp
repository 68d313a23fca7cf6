/*
 * Checks the Polish sentences made from a weather record for reading aloud. spoken_value turns one
 * key of a record into words with the unit in the right grammatical form, and spoken_weather puts
 * a status text and six such values into one message. The value test is a table whose records are
 * kept as JSON text and parsed in the test, so 1013 and 1013.0 stay apart.
 */
#include <QTest>
#include <nlohmann/json.hpp>

#include "rules/spoken_weather.h"

using namespace zorva;
using nlohmann::json;

// Lets std::string serve as a column type for the records.
Q_DECLARE_METATYPE(std::string)

class SpokenWeatherTest : public QObject {
    Q_OBJECT
  private slots:
    void value_data();
    void value();
    void whole_outcome();
};

void SpokenWeatherTest::value_data() {
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<std::string>("record");
    QTest::addColumn<QString>("spoken");

    const auto row = [](const char* name, const char* key, const char* record, const char* spoken) {
        QTest::newRow(name) << QByteArray(key) << std::string(record) << QString::fromUtf8(spoken);
    };
    // A number with a fraction takes the genitive singular, "stopnia", whatever its digits.
    row("fraction, below zero", "tmin", R"({"tmin": -25.5})", "minus 25,5 stopnia");
    row("one", "tmax", R"({"tmax": 1})", "1 stopień");
    row("minus one", "tmax", R"({"tmax": -1})", "minus 1 stopień");
    row("two to four", "tavg", R"({"tavg": 3})", "3 stopnie");
    row("five and more", "tavg", R"({"tavg": 5})", "5 stopni");
    row("zero", "prcp", R"({"prcp": 0})", "0 milimetrów");
    // 13 ends in 3 yet takes the form of five and more, as does 111 below, while 22 follows the
    // rule for two to four.
    row("twelve to fourteen", "prcp", R"({"prcp": 13})", "13 milimetrów");
    row("twenty-two", "wspd", R"({"wspd": 22})", "22 kilometry na godzinę");
    row("one hundred and eleven", "wspd", R"({"wspd": 111})", "111 kilometrów na godzinę");
    // The written form decides, not the value: 1013.0 is spoken as a fraction.
    row("a whole number written with a fraction", "pres", R"({"pres": 1013.0})",
        "1013,0 hektopaskala");
    row("four thousand and two", "pres", R"({"pres": 4002})", "4002 hektopaskale");
    row("negative zero", "tmin", R"({"tmin": -0.0})", "minus 0,0 stopnia");
    row("exponent form", "prcp", R"({"prcp": 0.00001})", "1e-05 milimetra");
    row("null", "tmin", R"({"tmin": null})", "brak danych");
    row("missing", "wspd", R"({"tmin": 1})", "brak danych");
    // A text is passed on without a unit, and the -3 in it is not read as a number.
    row("a text says itself, no unit", "tmin", R"({"tmin": "ok. -3"})", "ok. -3");
    row("a text loses its controls", "tmin", "{\"tmin\": \"a\\u202eb\"}", "ab");
    row("true is no number", "prcp", R"({"prcp": true})", "true");
}

void SpokenWeatherTest::value() {
    QFETCH(QByteArray, key);
    QFETCH(std::string, record);
    QFETCH(QString, spoken);
    QCOMPARE(spoken_value(key.constData(), json::parse(record)), spoken);
}

void SpokenWeatherTest::whole_outcome() {
    const json record = json::parse(
        R"({"date": "2024-01-05", "tmin": -25.5, "tmax": -10, "tavg": -18.2,
            "prcp": 0, "wspd": 12.6, "pres": null})");
    // The null pressure still gets its sentence, so the listener hears that it is lacking.
    QCOMPARE(spoken_weather(QStringLiteral("Dane pobrane"), record),
             QStringLiteral("Dane pobrane. Temperatura minimalna minus 25,5 stopnia, maksymalna "
                            "minus 10 stopni, średnia minus 18,2 stopnia. Opad 0 milimetrów. "
                            "Wiatr 12,6 kilometra na godzinę. Ciśnienie brak danych."));
}

QTEST_APPLESS_MAIN(SpokenWeatherTest)
#include "test_spoken_weather.moc"
