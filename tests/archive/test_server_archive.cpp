/*
 * Runs the archive against a real PostgreSQL server and checks how it behaves when something
 * around it is wrong or busy. Each data row gets a new database made for one role, while a second
 * role has only the rights a case grants it. Archives are opened through open_as, captured
 * standard error shows how often the user is told, and rows asks the server directly what the
 * tables hold. Calls to begin_action mark where one action ends and the next begins, which decides
 * when a lost server is tried again. The last case forks processes that store overlapping ranges
 * while the parent reads.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QTest>

#include "app_harness.h"
#include "archive/open_archive.h"
#include "archive/server_archive.h"
#include "archive_fixtures.h"
#include "postgres_server.h"

using namespace zorva;
using namespace testworld;

// The archive on a real PostgreSQL server: what it leaves alone, what a role
// that may only read can do, a server that goes away and comes back, and
// many programs storing at once.
class ServerArchiveTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();

    void foreign_or_newer_tables_are_left_alone_data();
    void foreign_or_newer_tables_are_left_alone();
    void role_that_may_only_read();
    void reader_of_first_version_tables_goes_without_normals();
    void server_away_costs_one_attempt_per_action();
    void password_from_the_keyring_or_pgpass();
    void unknown_authority_is_refused();
    void programs_storing_at_once_data();
    void programs_storing_at_once();

  private:
    QString setting(const std::string& user, const std::string& query = "") const;
    std::unique_ptr<RecordArchive> open_as(const std::string& user, const QString& password,
                                           const std::string& query = "") const;
    std::string rows(const std::string& sql);

    PostgresServer server_;
    std::string database_;
    int databases_made_ = 0;
};

void ServerArchiveTest::initTestCase() {
    QVERIFY2(server_.start(), server_.last_error().c_str());
    QVERIFY2(server_.create_role("zorva", "haslo-zorva"), server_.last_error().c_str());
    // This role gets no tables of its own; what it can read comes from the GRANT in each case that
    // uses it.
    QVERIFY2(server_.create_role("czytelnik", "haslo-czytelnika"), server_.last_error().c_str());
}

void ServerArchiveTest::init() {
    // A new name for each data row keeps the tables of one row out of the next.
    database_ = "baza" + std::to_string(++databases_made_);
    QVERIFY2(server_.create_database(database_, "zorva"), server_.last_error().c_str());
}

QString ServerArchiveTest::setting(const std::string& user, const std::string& query) const {
    std::string tls = "sslmode=verify-full&sslrootcert=" + server_.ca_path();
    // A query given by the caller replaces the default whole, so it has to bring its own sslmode
    // as well.
    return QString::fromStdString(server_.uri(user, database_, query.empty() ? tls : query));
}

std::unique_ptr<RecordArchive> ServerArchiveTest::open_as(const std::string& user,
                                                          const QString& password,
                                                          const std::string& query) const {
    return open_record_archive(setting(user, query), password);
}

std::string ServerArchiveTest::rows(const std::string& sql) {
    std::string out;
    // The error becomes the result, so a failed query cannot equal an expected value and its
    // reason shows in the comparison.
    if (!server_.sql_in(database_, sql, &out)) {
        return "ERROR " + server_.last_error();
    }
    return out;
}

void ServerArchiveTest::foreign_or_newer_tables_are_left_alone_data() {
    QTest::addColumn<QString>("prepare");
    QTest::addColumn<QString>("line");  // what standard error says
    QTest::newRow("another program's tables")
        << "CREATE TABLE klienci (id integer); INSERT INTO klienci VALUES (7);"
        << "tabele innego programu";
    // The table name is one the archive uses itself, but without zorva_schema nothing shows that
    // the archive made it, so it counts as foreign.
    QTest::newRow("the archive's names, no mark")
        << "CREATE TABLE daily_records (lat text, lon text, day text, record text);"
        << "tabele innego programu";
    // Version 3 is above the 2 that the program writes, and the message has to name the number it
    // found.
    QTest::newRow("a newer archive")
        << "CREATE TABLE zorva_schema (version integer); INSERT INTO zorva_schema VALUES (3);"
           " CREATE TABLE daily_records (lat text, lon text, day date, record text, fetched bigint,"
           " extra text);"
        << "nowszą wersję programu (3)";
}

void ServerArchiveTest::foreign_or_newer_tables_are_left_alone() {
    QFETCH(QString, prepare);
    QFETCH(QString, line);
    // Made by the program's own role, as another copy of it or another program would.
    QVERIFY2(server_.sql_in(database_, "SET ROLE zorva; " + prepare.toStdString()),
             server_.last_error().c_str());
    // Gives a line per table with its columns in order, such as klienci:id, so that an added,
    // dropped or renamed table or column changes the text.
    const std::string schema_query =
        "SELECT table_name || ':' || string_agg(column_name, ',' ORDER BY ordinal_position)"
        " FROM information_schema.columns WHERE table_schema = 'public'"
        " GROUP BY table_name ORDER BY table_name";
    // The count of pg_class also takes in indexes and sequences, which the list of columns would
    // not show.
    const std::string before = rows(schema_query) + rows("SELECT count(*) FROM pg_class");

    const std::unique_ptr<RecordArchive> archive = open_as("zorva", "haslo-zorva");
    // The archive is already open here, so the one line counted below is said on use.
    CapturedErrors errors;
    QVERIFY(!store_day(*archive, kMakow, jan(1), days_body(jan(1), jan(1)), at(1)));
    QVERIFY(!archive->day(kMakow, jan(1)));
    archive->begin_action();
    QVERIFY(!archive->range(kMakow, jan(1), jan(1)));
    QVERIFY(!archive->contents());
    // Skipped is true here, unlike in the cases of a reading role or an absent server, where the
    // archive remains in use.
    QVERIFY(archive->skipped());
    // Said once, for the run, and not tried again when the next action begins.
    QCOMPARE(errors.lines().size(), 1);
    QVERIFY2(errors.lines().first().contains(line), qPrintable(errors.lines().first()));
    QCOMPARE(rows(schema_query) + rows("SELECT count(*) FROM pg_class"), before);
}

void ServerArchiveTest::role_that_may_only_read() {
    const std::unique_ptr<RecordArchive> owner = open_as("zorva", "haslo-zorva");
    // The owner stores first because the tables have to exist by then: GRANT ON ALL TABLES reaches
    // only those present when it runs.
    QVERIFY(store_range(*owner, kMakow, jan(1), jan(3), days_body(jan(1), jan(3), "1.50"), at(1)));
    QVERIFY2(server_.sql_in(database_, "GRANT SELECT ON ALL TABLES IN SCHEMA public TO czytelnik"),
             server_.last_error().c_str());

    const std::unique_ptr<RecordArchive> reader = open_as("czytelnik", "haslo-czytelnika");
    CapturedErrors errors;
    const std::optional<ArchivedRange> range = reader->range(kMakow, jan(1), jan(3));
    QVERIFY(range);
    // The zero at the end of 1.50 would vanish if the number were written out anew, so this shows
    // that the reader gets the stored text.
    QCOMPARE(range->record_texts.front(), record_text(jan(1), "1.50"));
    QVERIFY(!store_day(*reader, kMakow, jan(2), days_body(jan(2), jan(2), "9"), at(5)));
    // The second refused store falls in a new action and still adds no line, so the lack of rights
    // is said once and not once per action.
    reader->begin_action();
    QVERIFY(!store_day(*reader, kMakow, jan(4), days_body(jan(4), jan(4), "9"), at(5)));
    // Being refused a write does not stop the reading, so day 2 still comes back with what the
    // owner stored.
    QVERIFY(reader->day(kMakow, jan(2)));
    QVERIFY(!reader->skipped());
    QCOMPARE(errors.lines().size(), 1);
    QVERIFY2(errors.lines().first().contains("tylko czytać"), qPrintable(errors.lines().first()));
    // The owner's records hold 1.50 and the refused ones 9, so a single match would mean that a
    // refused store got through.
    QCOMPARE(rows("SELECT count(*) FROM daily_records WHERE record LIKE '%\"tmin\":9%'"),
             std::string("0"));
}

void ServerArchiveTest::reader_of_first_version_tables_goes_without_normals() {
    // The statements run as the owner of the tables, and the GRANT comes last so that it covers
    // both data tables and the version mark, which the reader must be able to see.
    QVERIFY2(
        server_.sql_in(database_,
                       "SET ROLE zorva;"
                       " CREATE TABLE daily_records (lat text NOT NULL, lon text NOT NULL,"
                       " day date NOT NULL, record text NOT NULL, fetched bigint NOT NULL,"
                       " PRIMARY KEY (lat, lon, day));"
                       " CREATE TABLE covered_ranges (lat text NOT NULL, lon text NOT NULL,"
                       " first_day date NOT NULL, last_day date NOT NULL, fetched bigint NOT NULL,"
                       " PRIMARY KEY (lat, lon, first_day, last_day));"
                       " CREATE TABLE zorva_schema (version integer NOT NULL);"
                       " INSERT INTO zorva_schema (version) VALUES (1);"
                       " INSERT INTO daily_records VALUES"
                       " ('52.8661', '21.0998', '2025-01-05', '{\"tmin\":1}', 0);"
                       " GRANT SELECT ON ALL TABLES IN SCHEMA public TO czytelnik"),
        server_.last_error().c_str());

    const std::unique_ptr<RecordArchive> reader = open_as("czytelnik", "haslo-czytelnika");
    CapturedErrors errors;
    QVERIFY(reader->day(kMakow, jan(5)));
    // The first version has no table for normals and this role cannot make one, so reading them
    // gives no value and storing them fails, while the daily record above is still found.
    QVERIFY(!reader->normals(kMakow));
    QVERIFY(!reader->store_normals(kMakow, R"({"data":[{"month":1,"tavg":1.5}]})", at(1)));
    QVERIFY(!reader->skipped());
    // Three calls were made and two of them needed the missing table, yet it is mentioned once.
    QCOMPARE(errors.lines().size(), 1);
    QVERIFY2(errors.lines().first().contains("nie może dodać tabeli norm klimatycznych"),
             qPrintable(errors.lines().first()));
    // The mark stays at 1, because the table that belongs to version 2 was not added.
    QCOMPARE(rows("SELECT max(version) FROM zorva_schema"), std::string("1"));
}

void ServerArchiveTest::server_away_costs_one_attempt_per_action() {
    const std::unique_ptr<RecordArchive> archive = open_as("zorva", "haslo-zorva");
    QVERIFY(store_range(*archive, kMakow, jan(1), jan(31), days_body(jan(1), jan(31)), at(1)));

    // A restart while the program keeps its connection: the next action
    // connects again at once, with nothing to say.
    QVERIFY(archive->day(kMakow, jan(1)));
    QVERIFY(server_.stop());
    QVERIFY2(server_.start(), server_.last_error().c_str());
    {
        // Each capture lives in a block of its own, so its count of lines starts from nothing.
        CapturedErrors errors;
        archive->begin_action();
        QVERIFY(archive->day(kMakow, jan(1)));
        QVERIFY(errors.lines().isEmpty());
    }

    QVERIFY(server_.stop());
    {
        CapturedErrors errors;
        archive->begin_action();
        // The kept connection is found broken: one line, and nothing more
        // is tried during this action.
        QVERIFY(!archive->range(kMakow, jan(1), jan(31)));
        QVERIFY(!archive->day(kMakow, jan(1)));
        QVERIFY(!store_day(*archive, kMakow, jan(2), days_body(jan(2), jan(2)), at(2)));
        // The range, the day and the store all failed within one action, and only the first of
        // them had something to say.
        QCOMPARE(errors.lines().size(), 1);
        // The next action tries once more, and says so once more.
        archive->begin_action();
        QVERIFY(!archive->day(kMakow, jan(1)));
        QVERIFY(!archive->day(kMakow, jan(2)));
        // The count runs on from the first action: one line from it and one from this action,
        // although this one asked twice.
        QCOMPARE(errors.lines().size(), 2);
        QVERIFY2(errors.lines().last().contains("niedostępne"), qPrintable(errors.lines().last()));
        // An absent server is a passing state, so the archive must not be written off as skipped.
        QVERIFY(!archive->skipped());
    }

    // Back again: used without a restart, with what it held.
    QVERIFY2(server_.start(), server_.last_error().c_str());
    CapturedErrors errors;
    archive->begin_action();
    const std::optional<ArchivedRange> range = archive->range(kMakow, jan(1), jan(31));
    QVERIFY(range);
    // All 31 days are still there, and the store refused during the outage left nothing half done.
    QCOMPARE(range->records.size(), std::size_t(31));
    // The fetch is newer than the one that filled the range, so this store has a reason to write
    // and shows that writing works again too.
    QVERIFY(store_day(*archive, kMakow, jan(2), days_body(jan(2), jan(2), "5"), at(2)));
    QVERIFY(errors.lines().isEmpty());

    // A server that was never there costs the same: one attempt, one line.
    const std::unique_ptr<RecordArchive> nowhere = open_record_archive(
        QStringLiteral("postgresql://zorva@127.0.0.1:%1/zorva").arg(testworld::closed_port()),
        QStringLiteral("x"));
    QVERIFY(!nowhere->day(kMakow, jan(1)));
    QVERIFY(!nowhere->range(kMakow, jan(1), jan(2)));
    QCOMPARE(errors.lines().size(), 1);
}

void ServerArchiveTest::password_from_the_keyring_or_pgpass() {
    QTemporaryDir folder;
    const QString pgpass = folder.filePath("pgpass");
    QFile file(pgpass);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The fields are host, port, database, user and password. The star matches whichever database
    // init made, and the host has to be the one in the connection address.
    file.write(QByteArray("localhost:") + QByteArray::number(server_.port()) +
               ":*:zorva:haslo-zorva\n");
    file.close();
    // On Unix, libpq ignores a password file that the group or others can read, so the rights are
    // narrowed before it is used.
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    qputenv("PGPASSFILE", QFile::encodeName(pgpass));
    {
        // No password from the keyring: libpq's own file gives it.
        const std::unique_ptr<RecordArchive> archive = open_as("zorva", {});
        QVERIFY(store_day(*archive, kMakow, jan(1), days_body(jan(1), jan(1)), at(1)));
    }
    // The variable is dropped before the next attempt, so the file has no part in what happens
    // with the wrong password.
    qunsetenv("PGPASSFILE");

    CapturedErrors errors;
    const std::unique_ptr<RecordArchive> wrong = open_as("zorva", QStringLiteral("nie-to-haslo"));
    QVERIFY(!wrong->day(kMakow, jan(1)));
    QCOMPARE(errors.lines().size(), 1);
    QVERIFY2(errors.lines().first().contains("password authentication failed"),
             qPrintable(errors.lines().first()));
    // The message may say that the login failed but must not repeat the password that was tried.
    QVERIFY(!errors.lines().first().contains("nie-to-haslo"));
}

void ServerArchiveTest::unknown_authority_is_refused() {
    CapturedErrors errors;
    // The password is right and verify-full is kept; only the authority differs from the one that
    // vouches for the server, so the certificate is what stops the connection.
    const std::unique_ptr<RecordArchive> archive =
        open_as("zorva", "haslo-zorva",
                "sslmode=verify-full&sslrootcert=" + untrusted_test_certificate().ca_path);
    QVERIFY(!archive->day(kMakow, jan(1)));
    QCOMPARE(errors.lines().size(), 1);
    QVERIFY2(errors.lines().first().contains("certificate verify failed"),
             qPrintable(errors.lines().first()));
}

void ServerArchiveTest::programs_storing_at_once_data() {
    QTest::addColumn<int>("programs");
    QTest::newRow("two") << 2;
    QTest::newRow("ten") << 10;
}

void ServerArchiveTest::programs_storing_at_once() {
    QFETCH(int, programs);
    // Program i stores 90 days from January i*5: every range overlaps its
    // neighbours'. The one fetched last (the highest i) must win each day.
    constexpr int kDays = 90;
    const QDate start(2024, 1, 1);
    const auto first_of = [&](int i) { return start.addDays(i * 5); };
    std::vector<pid_t> children;
    for (int i = 0; i < programs; ++i) {
        // The children are forked before the parent opens its reader, because a libpq connection
        // must not be shared across a fork.
        const pid_t child = ::fork();
        if (child == 0) {
            // Whatever happens, the child never returns into the test.
            bool stored = false;
            // An exception must not leave this block, or the child would go on running the
            // parent's test. It is turned into exit status 1, and _exit ends the child without
            // running the exit handlers it inherited from the parent.
            try {
                const std::unique_ptr<RecordArchive> archive = open_as("zorva", "haslo-zorva");
                stored = true;
                // A few rounds each, so that the programs meet.
                for (int round = 0; round < 3 && stored; ++round) {
                    const QDate first = first_of(i);
                    const QDate last = first.addDays(kDays - 1);
                    // The value stored is the program's number and the fetch time grows with it,
                    // so the winner of each day can be read from its record.
                    stored = store_range(*archive, kMakow, first, last,
                                         days_body(first, last, std::to_string(i)), at(1, i));
                    archive->begin_action();
                }
            } catch (...) {
                stored = false;
            }
            ::_exit(stored ? 0 : 1);
        }
        children.push_back(child);
    }
    // Meanwhile a reader never sees half a range: the newest program's range
    // (its last days no other program stores) comes whole and all its own.
    const std::unique_ptr<RecordArchive> reader = open_as("zorva", "haslo-zorva");
    // No range comes back until the newest program has stored, and that is allowed. Once one does,
    // it must have 90 records with that program's number; fewer records or another number would
    // mean that a store was seen half done.
    for (int read = 0; read < 40; ++read) {
        reader->begin_action();
        const QDate first = first_of(programs - 1);
        if (const std::optional<ArchivedRange> range =
                reader->range(kMakow, first, first.addDays(kDays - 1))) {
            QCOMPARE(range->records.size(), std::size_t(kDays));
            for (const nlohmann::json& record : range->records) {
                QCOMPARE(record.at("tmin").get<int>(), programs - 1);
            }
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // The exit status means something only if the child ended by itself, so a child killed by
        // a signal is caught first.
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }
    QVERIFY(!reader->skipped());

    // Each program after the first adds five days at the end: two programs give 5 + 90 = 95 days
    // and ten give 45 + 90 = 135. Equal counts of rows and of distinct days show that no day is
    // stored twice.
    const int every_day = (programs - 1) * 5 + kDays;
    QCOMPARE(rows("SELECT count(*), count(DISTINCT day) FROM daily_records"),
             std::to_string(every_day) + "|" + std::to_string(every_day));
    // Each day holds the record of the latest program that stored it.
    QCOMPARE(rows("SELECT count(*) FROM daily_records WHERE record NOT LIKE"
                  " '%\"tmin\":' || least((day - DATE '2024-01-01') / 5, " +
                  std::to_string(programs - 1) + ") || ',%'"),
             std::string("0"));
    // Each program stored its range three times, yet it leaves one row, so repeated stores do not
    // pile up.
    QCOMPARE(rows("SELECT count(*) FROM covered_ranges"), std::to_string(programs));
}

QTEST_MAIN(ServerArchiveTest)
#include "test_server_archive.moc"
