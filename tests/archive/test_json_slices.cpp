#include <QTest>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "archive/json_slices.h"

using namespace zorva;

Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::vector<std::string>)

// The exact texts the archive keeps are cut from the answer's body.
class JsonSlicesTest : public QObject {
    Q_OBJECT
  private slots:
    void record_texts_are_cut_from_the_body_data();
    void record_texts_are_cut_from_the_body();
    void member_texts_keep_the_spelling_data();
    void member_texts_keep_the_spelling();
};

void JsonSlicesTest::record_texts_are_cut_from_the_body_data() {
    QTest::addColumn<std::string>("body");
    QTest::addColumn<std::vector<std::string>>("texts");
    using Texts = std::vector<std::string>;
    QTest::newRow("two records") << std::string(R"({"data":[{"a":1},{"b":2}]})")
                                 << Texts{R"({"a":1})", R"({"b":2})"};
    QTest::newRow("spacing, spelling and look-alikes kept")
        << std::string(
               "{ \"meta\" : {\"x\":[1,{\"data\":[9]}]}, \"data\" :\n [ {\"tmin\": 12.30 "
               ", \"s\":\"a,]}\\\"b\", \"t\": \"\\u00f3\"} ,\r\n\t{\"tmax\":1e2} ] }")
        << Texts{R"({"tmin": 12.30 , "s":"a,]}\"b", "t": "\u00f3"})", R"({"tmax":1e2})"};
    QTest::newRow("every kind of value")
        << std::string(R"({"data":[1,-2.5e3,"x",null,true,[],{}]})")
        << Texts{"1", "-2.5e3", R"("x")", "null", "true", "[]", "{}"};
    QTest::newRow("escaped name") << std::string(R"({"\u0064ata":[7]})") << Texts{"7"};
    QTest::newRow("last of two") << std::string(R"({"data":[1],"data":[2,3]})") << Texts{"2", "3"};
    QTest::newRow("byte order mark") << std::string("\xEF\xBB\xBF{\"data\":[5]}") << Texts{"5"};
    QTest::newRow("empty list") << std::string(R"({"data":[ ]})") << Texts{};
    QTest::newRow("null") << std::string(R"({"data":null})") << Texts{};
    QTest::newRow("missing") << std::string(R"({"meta":{"data":[1]}})") << Texts{};
    QTest::newRow("empty object") << std::string("{ }") << Texts{};
    QTest::newRow("not an object") << std::string(R"([{"data":[1]}])") << Texts{};
}

void JsonSlicesTest::record_texts_are_cut_from_the_body() {
    QFETCH(std::string, body);
    QFETCH(std::vector<std::string>, texts);
    const std::vector<std::string_view> cut = data_element_texts(body);
    QCOMPARE(std::vector<std::string>(cut.begin(), cut.end()), texts);
    // Each text reads back as the very element the body gives.
    const nlohmann::json parsed = nlohmann::json::parse(body);
    for (std::size_t i = 0; i < cut.size(); ++i) {
        QVERIFY(nlohmann::json::parse(cut[i]) == parsed.at("data").at(i));
    }
}

void JsonSlicesTest::member_texts_keep_the_spelling_data() {
    QTest::addColumn<std::string>("record");
    QTest::addColumn<QString>("members");  // name=text, joined by "|"

    QTest::newRow("numbers as written")
        << std::string(R"({"tmin":12,"tmax":12.0,"prcp":1.50,"pres":1.0130e3})")
        << "tmin=12|tmax=12.0|prcp=1.50|pres=1.0130e3";
    QTest::newRow("spacing left out, null kept")
        << std::string("{ \"date\" : \"2025-01-05\" ,\n\t\"tavg\" :null }")
        << "date=\"2025-01-05\"|tavg=null";
    QTest::newRow("escaped name, nested values")
        << std::string(R"({"t\u006din":-0.5,"x":{"a":[1,","]},"s":"a,}\"b"})")
        << "tmin=-0.5|x={\"a\":[1,\",\"]}|s=\"a,}\\\"b\"";
    QTest::newRow("empty object") << std::string("{ }") << "";
    QTest::newRow("not an object") << std::string("[1,2]") << "";
}

void JsonSlicesTest::member_texts_keep_the_spelling() {
    QFETCH(std::string, record);
    QFETCH(QString, members);
    QStringList found;
    for (const auto& [name, text] : object_member_texts(record)) {
        found << QString::fromStdString(name + "=" + std::string(text));
    }
    QCOMPARE(found.join(QLatin1Char('|')), members);
}

QTEST_MAIN(JsonSlicesTest)
#include "test_json_slices.moc"
