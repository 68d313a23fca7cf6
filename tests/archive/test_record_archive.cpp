#include <QTemporaryDir>
#include <QTest>

#include "archive/json_slices.h"
#include "archive/sqlite_archive.h"
#include "archive_fixtures.h"

using namespace zorva;
using namespace testworld;

Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::vector<std::string>)

class RecordArchiveTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void record_texts_are_cut_from_the_body_data();
    void record_texts_are_cut_from_the_body();
    void member_texts_keep_the_spelling_data();
    void member_texts_keep_the_spelling();
    void records_are_kept_as_received_across_reopening();
    void newer_fetch_replaces_older();
    void range_coverage_data();
    void range_coverage();
    void answers_that_cannot_be_filed_are_not_kept_data();
    void answers_that_cannot_be_filed_are_not_kept();

  private:
    QString archive_path() const { return folder_->filePath(QStringLiteral("a/archiwum.sqlite")); }

    std::unique_ptr<QTemporaryDir> folder_;
};

void RecordArchiveTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
}

void RecordArchiveTest::cleanup() {
    folder_.reset();
}

void RecordArchiveTest::record_texts_are_cut_from_the_body_data() {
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

void RecordArchiveTest::record_texts_are_cut_from_the_body() {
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

void RecordArchiveTest::member_texts_keep_the_spelling_data() {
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

void RecordArchiveTest::member_texts_keep_the_spelling() {
    QFETCH(std::string, record);
    QFETCH(QString, members);
    QStringList found;
    for (const auto& [name, text] : object_member_texts(record)) {
        found << QString::fromStdString(name + "=" + std::string(text));
    }
    QCOMPARE(found.join(QLatin1Char('|')), members);
}

void RecordArchiveTest::records_are_kept_as_received_across_reopening() {
    const std::string record =
        R"({"date":"2025-01-05", "tmin":12,"tmax":12.0, "tavg":null ,"pres":1.0130e3})";
    const std::string body = R"({"data":[)" + record + "]}";
    {
        SqliteArchive archive(archive_path());
        QVERIFY(store_day(archive, kMakow, jan(5), body, at(17, 8)));
    }
    QCOMPARE(stored_rows(archive_path()),
             QStringList{"2025-01-05|" + QString::fromStdString(record)});

    SqliteArchive reopened(archive_path());
    const std::optional<ArchivedDay> day = reopened.day(kMakow, jan(5));
    QVERIFY(day);
    QVERIFY(day->record.at("tmin").is_number_integer());
    QVERIFY(day->record.at("tmax").is_number_float());
    QVERIFY(day->record.at("tavg").is_null());
    QVERIFY(!day->record.contains("prcp"));
    QCOMPARE(day->record.at("pres").get<double>(), 1013.0);
    QCOMPARE(day->fetched, at(17, 8));
    QVERIFY(!reopened.day(kMakow, jan(6)));
    QVERIFY(!reopened.day(kKarniewo, jan(5)));
}

void RecordArchiveTest::newer_fetch_replaces_older() {
    SqliteArchive archive(archive_path());
    QVERIFY(store_range(archive, kMakow, jan(1), jan(3), days_body(jan(1), jan(3), "1"), at(2)));
    QVERIFY(store_day(archive, kMakow, jan(2), days_body(jan(2), jan(2), "2"), at(3)));
    // A copy of the program that fetched earlier but writes later changes nothing.
    QVERIFY(store_range(archive, kMakow, jan(1), jan(3), days_body(jan(1), jan(3), "0"), at(1)));

    const std::optional<ArchivedRange> range = archive.range(kMakow, jan(1), jan(3));
    QVERIFY(range);
    QCOMPARE(range->records.size(), std::size_t(3));
    QVERIFY(range->records[0].at("tmin") == 1);
    QVERIFY(range->records[1].at("tmin") == 2);
    QVERIFY(range->records[2].at("tmin") == 1);
    QCOMPARE(range->fetched, at(2));
    QCOMPARE(archive.day(kMakow, jan(2))->fetched, at(3));
}

void RecordArchiveTest::range_coverage_data() {
    QTest::addColumn<QString>("stored");  // answers kept before, ';' between them
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("records");  // -1: not covered
    QTest::addColumn<int>("fetched");  // day of June of the oldest fetch

    // "range a-b@f": a range answer for January a..b fetched on June f, with a
    // record for every day; "gaps" leaves out the even days; "day d@f" a day answer.
    QTest::newRow("one answer, same range") << "range 1-31@10" << 1 << 31 << 31 << 10;
    QTest::newRow("one answer, wider range") << "range 1-31@10" << 5 << 10 << 6 << 10;
    QTest::newRow("two answers, a day each")
        << "range 1-15@11;range 16-31@10" << 1 << 31 << 31 << 10;
    QTest::newRow("day answers for every day") << "day 1@12;day 2@11;day 3@13" << 1 << 3 << 3 << 11;
    QTest::newRow("answer that skipped days") << "gaps 1-10@10" << 1 << 10 << 5 << 10;
    QTest::newRow("answer without records") << "empty 1-10@14" << 1 << 10 << 0 << 14;
    QTest::newRow("days older than the answer that spans them")
        << "day 2@9;empty 1-3@14" << 1 << 3 << 1 << 9;
    QTest::newRow("one day missing") << "range 1-15@10;range 17-31@10" << 1 << 31 << -1 << 0;
    QTest::newRow("one day beyond") << "range 1-31@10" << 1 << 31 + 1 << -1 << 0;
    QTest::newRow("other place") << "other 1-31@10" << 1 << 31 << -1 << 0;
    QTest::newRow("nothing") << "" << 1 << 31 << -1 << 0;
}

void RecordArchiveTest::range_coverage() {
    QFETCH(QString, stored);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, records);
    QFETCH(int, fetched);

    SqliteArchive archive(archive_path());
    for (const QString& answer : stored.split(';', Qt::SkipEmptyParts)) {
        const QStringList parts = answer.split(QRegularExpression("[ @-]"));
        const QDate from = jan(parts[1].toInt());
        const QDate to = parts[0] == "day" ? from : jan(parts[2].toInt());
        const QDateTime when = at(parts.last().toInt());
        std::string body = days_body(from, to, "-2.0", parts[0] == "gaps" ? 2 : 1);
        if (parts[0] == "empty") {
            body = R"({"data":[]})";
        }
        const ArchivePlace& place = parts[0] == "other" ? kKarniewo : kMakow;
        QVERIFY(parts[0] == "day" ? store_day(archive, place, from, body, when)
                                  : store_range(archive, place, from, to, body, when));
    }

    const QDate to = QDate(2025, 1, 1).addDays(last - 1);
    const std::optional<ArchivedRange> range = archive.range(kMakow, jan(first), to);
    QCOMPARE(range.has_value(), records >= 0);
    if (range) {
        QCOMPARE(static_cast<int>(range->records.size()), records);
        QCOMPARE(range->fetched, at(fetched));
        QString previous;
        for (const nlohmann::json& record : range->records) {
            const QString date = QString::fromStdString(record.at("date").get<std::string>());
            QVERIFY2(date > previous, "oldest first");
            previous = date;
        }
    }
    QVERIFY(!archive.skipped());
}

void RecordArchiveTest::answers_that_cannot_be_filed_are_not_kept_data() {
    QTest::addColumn<std::string>("body");
    QTest::addColumn<bool>("range");
    const std::string good = R"({"date":"2025-01-01","tmin":1})";
    QTest::newRow("records of numbers") << std::string(R"({"data":[1,2]})") << true;
    QTest::newRow("record without a date")
        << std::string(R"({"data":[)" + good + R"(,{"tmin":1}]})") << true;
    QTest::newRow("impossible date")
        << std::string(R"({"data":[{"date":"2025-02-30","tmin":1}]})") << true;
    QTest::newRow("date that is no text")
        << std::string(R"({"data":[{"date":20250101,"tmin":1}]})") << true;
    QTest::newRow("day answer without records") << std::string(R"({"data":[]})") << false;
    QTest::newRow("day answer with a stray number")
        << std::string(R"({"data":[)" + good + ",3]}") << false;
}

void RecordArchiveTest::answers_that_cannot_be_filed_are_not_kept() {
    QFETCH(std::string, body);
    QFETCH(bool, range);
    SqliteArchive archive(archive_path());
    QVERIFY(!(range ? store_range(archive, kMakow, jan(1), jan(1), body, at(1))
                    : store_day(archive, kMakow, jan(1), body, at(1))));
    QVERIFY(!archive.day(kMakow, jan(1)));
    QVERIFY(!archive.range(kMakow, jan(1), jan(1)));
    QVERIFY(!archive.skipped());

    // Records that do not come from the body given with them are not kept either.
    QVERIFY(!archive.store_range_answer(
        {kMakow, jan(1), jan(1), QByteArrayLiteral(R"({"data":[]})"), at(1)},
        data_of(days_body(jan(1), jan(1)))));
    QVERIFY(stored_rows(archive_path()).isEmpty());
}

QTEST_MAIN(RecordArchiveTest)
#include "test_record_archive.moc"
