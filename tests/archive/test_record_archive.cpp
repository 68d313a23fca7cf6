/*
 * Checks that a weather archive keeps daily records, covered ranges and climate normals the same
 * way whether it lives in an SQLite file or in a PostgreSQL database. A global data table sets the
 * engine, and init gives each data row an empty folder, plus a new database when the server is
 * used. The cases store answers through the archive interface, then read them back through another
 * opening or past the program with stored and sql. Fetch times decide which of two answers wins,
 * so some cases write them out of order on purpose.
 */
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "archive/open_archive.h"
#include "archive_fixtures.h"
#include "normals_fixtures.h"
#include "postgres_server.h"

using namespace zorva;
using namespace testworld;

// Qt Test keeps table values in QVariant, so std::string is declared as a metatype before it
// serves as a column type.
Q_DECLARE_METATYPE(std::string)

// Every case runs against both engines: the SQLite file and a real
// PostgreSQL server, through the one interface the weather source uses.
class RecordArchiveTest : public QObject {
    Q_OBJECT
  private slots:
    // The table filled here is global: Qt Test runs each case once per row of it, and a case with
    // its own table runs for the combinations, so range_coverage goes through its eleven rows
    // twice.
    void initTestCase_data();
    void initTestCase();
    void init();
    void cleanup();

    void records_are_kept_as_received_across_reopening();
    void newer_fetch_replaces_older();
    void range_coverage_data();
    void range_coverage();
    void answers_that_cannot_be_filed_are_not_kept_data();
    void answers_that_cannot_be_filed_are_not_kept();
    void contents_count_days_by_place();
    void normals_are_kept_beside_the_records();
    void an_archive_of_the_first_version_gains_the_normals();
    void damaged_normals_are_said_and_not_used();

  private:
    bool on_server() const;
    QString archive_path() const { return folder_->filePath(QStringLiteral("a/archiwum.sqlite")); }
    // The archive of this case, opened afresh from its setting each time.
    std::unique_ptr<RecordArchive> open_archive() const;
    // What the archive holds, read past the program: "day|record" rows.
    QStringList stored();
    // Runs `statements` on the archive past the program (on the server as
    // the program's own role); the first value of the last row in `output`.
    bool sql(const QString& statements, QString* output = nullptr);

    // Held by pointer so that init can put a new folder in place for each data row; dropping the
    // old one deletes the archive file with it.
    std::unique_ptr<QTemporaryDir> folder_;
    PostgresServer server_;
    std::string database_;
    // Only grows, so the names run archiwum1, archiwum2 and so on, and a row never meets tables
    // left by an earlier one.
    int databases_made_ = 0;
};

void RecordArchiveTest::initTestCase_data() {
    QTest::addColumn<bool>("server");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
}

void RecordArchiveTest::initTestCase() {
    // This runs once and not once per engine, so the server is started before the file cases as
    // well.
    QVERIFY2(server_.start(), server_.last_error().c_str());
    QVERIFY2(server_.create_role("zorva", "haslo-archiwum"), server_.last_error().c_str());
}

bool RecordArchiveTest::on_server() const {
    // Reads the current row of the global table, so this can be asked only while Qt Test has such
    // a row set, as it has in init and in the cases.
    QFETCH_GLOBAL(bool, server);
    return server;
}

void RecordArchiveTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
    if (on_server()) {
        database_ = "archiwum" + std::to_string(++databases_made_);
        QVERIFY2(server_.create_database(database_, "zorva"), server_.last_error().c_str());
    }
}

void RecordArchiveTest::cleanup() {
    // Only the folder goes here. Server databases stay behind, but their names are not used again.
    folder_.reset();
}

std::unique_ptr<RecordArchive> RecordArchiveTest::open_archive() const {
    if (!on_server()) {
        return open_record_archive(archive_path());
    }
    // With verify-full, libpq checks the certificate against this authority and the host name
    // against the certificate, so the path has to come from the same server that the address
    // names.
    const std::string tls = "sslmode=verify-full&sslrootcert=" + server_.ca_path();
    return open_record_archive(QString::fromStdString(server_.uri("zorva", database_, tls)),
                               QStringLiteral("haslo-archiwum"));
}

QStringList RecordArchiveTest::stored() {
    if (!on_server()) {
        return stored_rows(archive_path());
    }
    std::string rows;
    // The day is written as year-month-day and joined to the record with a bar, so that one
    // expected value serves both engines.
    if (!server_.sql_in(database_,
                        "SELECT to_char(day, 'YYYY-MM-DD') || '|' || record"
                        " FROM daily_records ORDER BY day",
                        &rows)) {
        // The error stands in for the rows, so a failed query breaks the caller's comparison and
        // shows the reason instead of passing for an empty archive.
        return {QString::fromStdString(server_.last_error())};
    }
    return QString::fromStdString(rows).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool RecordArchiveTest::sql(const QString& statements, QString* output) {
    if (on_server()) {
        std::string rows;
        // The role is set first so that new tables belong to the role the archive logs in with,
        // which must be able to add the normals to them later.
        const bool done =
            server_.sql_in(database_, "SET ROLE zorva; " + statements.toStdString(), &rows);
        if (output != nullptr) {
            *output = QString::fromStdString(rows).trimmed();
        }
        return done;
    }
    bool done = true;
    {
        // The inner block ends the lives of db and query before removeDatabase, which requires
        // that nothing still uses the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "test-sql");
        db.setDatabaseName(archive_path());
        // SQLite creates a missing file but not a missing folder, and "a" does not exist yet in a
        // new temporary folder.
        done = QDir().mkpath(QFileInfo(archive_path()).absolutePath()) && db.open();
        QSqlQuery query(db);
        // The SQLite driver runs one statement per exec, so the text is cut at semicolons. A
        // semicolon inside a quoted value would be cut too, so callers must not pass one.
        for (const QString& statement : statements.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // After a failure the remaining statements are passed over, so that done still tells
            // of the failure at the end.
            if (!done || statement.trimmed().isEmpty()) {
                continue;
            }
            done = query.exec(statement);
            // A statement without rows leaves the output as it was, and a later one with a row
            // overwrites it.
            if (done && output != nullptr && query.next()) {
                *output = query.value(0).toString();
            }
        }
        // An active statement would keep SQLite from closing the connection fully.
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase("test-sql");
    return done;
}

void RecordArchiveTest::records_are_kept_as_received_across_reopening() {
    // The uneven spaces and the exponent in 1.0130e3 would be lost if the record were parsed and
    // written out anew, so they show whether the received text itself is kept.
    const std::string record =
        R"({"date":"2025-01-05", "tmin":12,"tmax":12.0, "tavg":null ,"pres":1.0130e3})";
    const std::string body = R"({"data":[)" + record + "]}";
    // The archive opened here is a temporary that is gone when the statement ends, so the checks
    // below see what reached storage.
    QVERIFY(store_day(*open_archive(), kMakow, jan(5), body, at(17, 8)));
    QCOMPARE(stored(), QStringList{"2025-01-05|" + QString::fromStdString(record)});

    const std::unique_ptr<RecordArchive> archive = open_archive();
    RecordArchive& reopened = *archive;
    const std::optional<ArchivedDay> day = reopened.day(kMakow, jan(5));
    QVERIFY(day);
    // 12 and 12.0 are equal as numbers, so the types are checked. Likewise a null must stay apart
    // from a field that was not in the record at all.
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
    const std::unique_ptr<RecordArchive> opened = open_archive();
    RecordArchive& archive = *opened;
    // Of the three stores, the fetch of June 3 wins day 2 and the fetch of June 2 wins days 1 and
    // 3, which gives the values 1, 2, 1 below.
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
    // A range is as old as its oldest day: fetches of June 2, 3 and 2 give June 2, while day 2
    // asked for alone gives June 3.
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
    // Neither answer spans the range asked for, so coverage has to be joined from both, and the
    // older fetch, 10, stands for the whole.
    QTest::newRow("two answers, a day each")
        << "range 1-15@11;range 16-31@10" << 1 << 31 << 31 << 10;
    QTest::newRow("day answers for every day") << "day 1@12;day 2@11;day 3@13" << 1 << 3 << 3 << 11;
    // The even days have no record but count as covered, because the answer spanned them. The five
    // records are those of days 1, 3, 5, 7 and 9.
    QTest::newRow("answer that skipped days") << "gaps 1-10@10" << 1 << 10 << 5 << 10;
    QTest::newRow("answer without records") << "empty 1-10@14" << 1 << 10 << 0 << 14;
    // The newer empty answer covers all three days but does not remove the record of day 2, whose
    // fetch of June 9 is then the oldest.
    QTest::newRow("days older than the answer that spans them")
        << "day 2@9;empty 1-3@14" << 1 << 3 << 1 << 9;
    // January 16 is in neither answer, and one uncovered day is enough for no range at all. The 0
    // is never compared, since the fetch is checked only when a range came back.
    QTest::newRow("one day missing") << "range 1-15@10;range 17-31@10" << 1 << 31 << -1 << 0;
    // Day 32 stands for February 1; the test reaches it by adding 31 days to January 1.
    QTest::newRow("one day beyond") << "range 1-31@10" << 1 << 31 + 1 << -1 << 0;
    QTest::newRow("other place") << "other 1-31@10" << 1 << 31 << -1 << 0;
    QTest::newRow("nothing") << "" << 1 << 31 << -1 << 0;
}

void RecordArchiveTest::range_coverage() {
    // This local variable hides the method of the same name for the rest of the function.
    QFETCH(QString, stored);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, records);
    QFETCH(int, fetched);

    const std::unique_ptr<RecordArchive> opened = open_archive();
    RecordArchive& archive = *opened;
    for (const QString& answer : stored.split(';', Qt::SkipEmptyParts)) {
        // "range 1-15@11" becomes range, 1, 15, 11 and "day 2@9" becomes day, 2, 9. The fetch day
        // is therefore taken as the last part and not by a fixed index.
        const QStringList parts = answer.split(QRegularExpression("[ @-]"));
        const QDate from = jan(parts[1].toInt());
        const QDate to = parts[0] == "day" ? from : jan(parts[2].toInt());
        const QDateTime when = at(parts.last().toInt());
        std::string body = days_body(from, to, "-2.0", parts[0] == "gaps" ? 2 : 1);
        if (parts[0] == "empty") {
            body = R"({"data":[]})";
        }
        // Answers marked "other" go to Karniewo while the question below is about Maków, so they
        // must not count as coverage.
        const ArchivePlace& place = parts[0] == "other" ? kKarniewo : kMakow;
        QVERIFY(parts[0] == "day" ? store_day(archive, place, from, body, when)
                                  : store_range(archive, place, from, to, body, when));
    }

    const QDate to = QDate(2025, 1, 1).addDays(last - 1);
    const std::optional<ArchivedRange> range = archive.range(kMakow, jan(first), to);
    // Zero records still means a covered range, so only -1 asks for no value.
    QCOMPARE(range.has_value(), records >= 0);
    if (range) {
        QCOMPARE(static_cast<int>(range->records.size()), records);
        QCOMPARE(range->fetched, at(fetched));
        QString previous;
        for (const nlohmann::json& record : range->records) {
            const QString date = QString::fromStdString(record.at("date").get<std::string>());
            // Dates written year first sort as text in the order of time. The comparison is
            // strict, so a day returned twice fails as well.
            QVERIFY2(date > previous, "oldest first");
            previous = date;
        }
    }
    // A range that is not covered is an ordinary answer and must not mark the archive as skipped.
    QVERIFY(!archive.skipped());
}

void RecordArchiveTest::answers_that_cannot_be_filed_are_not_kept_data() {
    QTest::addColumn<std::string>("body");
    QTest::addColumn<bool>("range");
    const std::string good = R"({"date":"2025-01-01","tmin":1})";
    QTest::newRow("records of numbers") << std::string(R"({"data":[1,2]})") << true;
    // The first record could be filed on its own, so this row shows that one bad record turns the
    // whole answer away.
    QTest::newRow("record without a date")
        << std::string(R"({"data":[)" + good + R"(,{"tmin":1}]})") << true;
    QTest::newRow("impossible date")
        << std::string(R"({"data":[{"date":"2025-02-30","tmin":1}]})") << true;
    QTest::newRow("date that is no text")
        << std::string(R"({"data":[{"date":20250101,"tmin":1}]})") << true;
    // Only the day answer is refused for being empty; range_coverage shows that an empty range
    // answer is accepted and covers its days.
    QTest::newRow("day answer without records") << std::string(R"({"data":[]})") << false;
    QTest::newRow("day answer with a stray number")
        << std::string(R"({"data":[)" + good + ",3]}") << false;
}

void RecordArchiveTest::answers_that_cannot_be_filed_are_not_kept() {
    QFETCH(std::string, body);
    QFETCH(bool, range);
    const std::unique_ptr<RecordArchive> opened = open_archive();
    RecordArchive& archive = *opened;
    QVERIFY(!(range ? store_range(archive, kMakow, jan(1), jan(1), body, at(1))
                    : store_day(archive, kMakow, jan(1), body, at(1))));
    QVERIFY(!archive.day(kMakow, jan(1)));
    // A covered range without records would still give a value here, so this shows that the
    // refused answer left no coverage behind either.
    QVERIFY(!archive.range(kMakow, jan(1), jan(1)));
    QVERIFY(!archive.skipped());

    // Records that do not come from the body given with them are not kept either.
    QVERIFY(!archive.store_range_answer(
        {kMakow, jan(1), jan(1), QByteArrayLiteral(R"({"data":[]})"), at(1)},
        data_of(days_body(jan(1), jan(1)))));
    QVERIFY(stored().isEmpty());
}

void RecordArchiveTest::contents_count_days_by_place() {
    const std::unique_ptr<RecordArchive> archive = open_archive();
    // An archive with nothing in it answers with an empty list of places, not with no value.
    const std::optional<ArchiveContents> empty = archive->contents();
    QVERIFY(empty);
    QVERIFY(empty->places.empty());
    // Looking does not make a file.
    QVERIFY(on_server() || !QFileInfo::exists(archive_path()));

    QVERIFY(store_range(*archive, kMakow, jan(1), jan(3), days_body(jan(1), jan(3)), at(1)));
    // Days 2 and 3 are in both ranges and count once, so Maków has four days and not six.
    QVERIFY(store_range(*archive, kMakow, jan(2), jan(4), days_body(jan(2), jan(4)), at(2)));
    QVERIFY(store_day(*archive, kKarniewo, jan(9), days_body(jan(9), jan(9)), at(1)));
    const std::optional<ArchiveContents> contents = archive->contents();
    QVERIFY(contents);
    QCOMPARE(contents->places.size(), std::size_t(2));
    // Karniewo comes first although it was stored last, so the order does not follow the storing.
    QVERIFY(contents->places[0].place == kKarniewo);
    QCOMPARE(contents->places[0].days, qint64(1));
    QVERIFY(contents->places[1].place == kMakow);
    QCOMPARE(contents->places[1].days, qint64(4));
    QCOMPARE(contents->days(), qint64(5));
}

void RecordArchiveTest::normals_are_kept_beside_the_records() {
    const QByteArray normals = QByteArray::fromStdString(kNormals);
    QVERIFY(open_archive()->store_normals(kMakow, normals, at(2)));
    // Not normals at all: nothing is kept.
    QVERIFY(
        !open_archive()->store_normals(kKarniewo, R"({"data":[{"month":1,"tavg":"x"}]})", at(2)));
    QVERIFY(!open_archive()->store_normals(kKarniewo, "<html>", at(2)));

    const std::unique_ptr<RecordArchive> archive = open_archive();
    std::optional<ArchivedNormals> kept = archive->normals(kMakow);
    QVERIFY(kept);
    QCOMPARE(kept->fetched, at(2));
    QCOMPARE(*kept->normals.month(1)->tavg, -1.9);
    QCOMPARE(*kept->normals.month(12)->prcp, 36.0);
    // Month 4 is there with no values in it, and month 5 is there without prcp; neither counts as
    // a missing month.
    QCOMPARE(*kept->normals.month(4), MonthNormal{});
    QVERIFY(!kept->normals.month(5)->prcp);
    QVERIFY(!archive->normals(kKarniewo));

    // An older fetch written later changes nothing; a newer one replaces it.
    const QByteArray other = R"({"data":[{"month":1,"tavg":5.5}]})";
    // The call succeeds even though nothing changes: an outdated answer is not a failure.
    QVERIFY(archive->store_normals(kMakow, other, at(1)));
    QCOMPARE(*archive->normals(kMakow)->normals.month(1)->tavg, -1.9);
    QVERIFY(archive->store_normals(kMakow, other, at(3)));
    kept = open_archive()->normals(kMakow);
    QCOMPARE(*kept->normals.month(1)->tavg, 5.5);
    // The newer answer replaces the older one whole. Months are not merged, so month 2 is gone.
    QVERIFY(!kept->normals.month(2));
    QCOMPARE(kept->fetched, at(3));
}

void RecordArchiveTest::an_archive_of_the_first_version_gains_the_normals() {
    // The tables and one record as the program's first version left them.
    const QString record = R"({"date":"2025-01-05","tmin":1})";
    // The version mark sits in the zorva_schema table on the server and in user_version in the
    // file; the end of this case reads the same two places.
    const QString first_version =
        on_server()
            ? QStringLiteral(
                  "CREATE TABLE daily_records (lat text NOT NULL, lon text NOT NULL,"
                  " day date NOT NULL, record text NOT NULL, fetched bigint NOT NULL,"
                  " PRIMARY KEY (lat, lon, day));"
                  " CREATE TABLE covered_ranges (lat text NOT NULL, lon text NOT NULL,"
                  " first_day date NOT NULL, last_day date NOT NULL, fetched bigint NOT NULL,"
                  " PRIMARY KEY (lat, lon, first_day, last_day));"
                  " CREATE TABLE zorva_schema (version integer NOT NULL);"
                  " INSERT INTO zorva_schema (version) VALUES (1);")
            : QStringLiteral(
                  "CREATE TABLE daily_records (lat TEXT NOT NULL, lon TEXT NOT NULL,"
                  " day TEXT NOT NULL, record TEXT NOT NULL, fetched INTEGER NOT NULL,"
                  " PRIMARY KEY (lat, lon, day)) WITHOUT ROWID;"
                  " CREATE TABLE covered_ranges (lat TEXT NOT NULL, lon TEXT NOT NULL,"
                  " first_day TEXT NOT NULL, last_day TEXT NOT NULL, fetched INTEGER NOT NULL,"
                  " PRIMARY KEY (lat, lon, first_day, last_day)) WITHOUT ROWID;"
                  " PRAGMA user_version = 1; PRAGMA application_id = 1515345473;");
    // The place is given as text and has to match what the archive uses for kMakow, or the day
    // asked for below would not be found. The argument fills only the INSERT, not the table
    // definitions.
    QVERIFY(sql(first_version + QStringLiteral(" INSERT INTO daily_records VALUES"
                                               " ('52.8661', '21.0998', '2025-01-05', '%1', 0)")
                                    .arg(record)));

    const std::unique_ptr<RecordArchive> archive = open_archive();
    // Missing normals in an older archive are a plain lack of an answer, and the archive stays in
    // use.
    QVERIFY(!archive->normals(kMakow));
    QVERIFY(!archive->skipped());
    const std::optional<ArchivedDay> day = archive->day(kMakow, jan(5));
    QVERIFY(day);
    // dump writes the keys in sorted order without spaces, and the record above is written in that
    // form so that the two texts can be equal.
    QCOMPARE(QString::fromStdString(day->record.dump()), record);
    QVERIFY(archive->store_normals(kMakow, QByteArray::fromStdString(kNormals), at(4)));
    QCOMPARE(*open_archive()->normals(kMakow)->normals.month(2)->tavg, -1.0);

    QString version;
    QVERIFY(sql(on_server() ? "SELECT max(version) FROM zorva_schema" : "PRAGMA user_version",
                &version));
    QCOMPARE(version, QStringLiteral("2"));
}

void RecordArchiveTest::damaged_normals_are_said_and_not_used() {
    QVERIFY(open_archive()->store_normals(kMakow, QByteArray::fromStdString(kNormals), at(2)));
    // The text is still valid JSON, but data is a number where a list of months belongs.
    QVERIFY(sql(R"(UPDATE climate_normals SET answer = '{"data":7}')"));
    const std::unique_ptr<RecordArchive> archive = open_archive();
    // Capturing starts after the opening, so the line counted below comes from reading the
    // normals.
    CapturedErrors errors;
    QVERIFY(!archive->normals(kMakow));
    QCOMPARE(errors.lines().size(), 1);
    QVERIFY2(errors.lines().first().contains("uszkodzony zapis normy klimatycznej"),
             qPrintable(errors.lines().first()));
}

QTEST_MAIN(RecordArchiveTest)
#include "test_record_archive.moc"
