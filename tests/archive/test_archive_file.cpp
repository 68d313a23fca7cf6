#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>

#include "archive/sqlite_archive.h"
#include "archive_fixtures.h"

using namespace zorva;
using namespace testworld;

Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::vector<std::string>)

class ArchiveFileTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void an_unusable_file_is_skipped_for_the_run_data();
    void an_unusable_file_is_skipped_for_the_run();
    void a_read_only_archive_is_skipped_untouched();
    void a_write_lock_held_elsewhere_leaves_reading_possible();
    void two_programs_share_the_file();
    void two_programs_set_up_a_new_file_at_once();

  private:
    QString archive_path() const { return folder_->filePath(QStringLiteral("a/archiwum.sqlite")); }

    std::unique_ptr<QTemporaryDir> folder_;
};

void ArchiveFileTest::init() {
    folder_ = std::make_unique<QTemporaryDir>();
}

void ArchiveFileTest::cleanup() {
    folder_.reset();
}

void ArchiveFileTest::an_unusable_file_is_skipped_for_the_run_data() {
    QTest::addColumn<QString>("trouble");
    QTest::newRow("data folder is a file") << "folder is a file";
    QTest::newRow("archive path is a folder") << "file is a folder";
    QTest::newRow("garbage bytes") << "garbage";
    QTest::newRow("written by a newer program") << "newer";
    QTest::newRow("another program's database") << "foreign";
    QTest::newRow("another program's empty database with a version") << "foreign version";
    QTest::newRow("another program's tables under the archive's names") << "foreign names";
    QTest::newRow("full disk before the set-up") << "full at once";
    QTest::newRow("locked before it was set up") << "locked";
    QTest::newRow("full disk") << "full";
    QTest::newRow("no data folder known") << "no path";
}

void ArchiveFileTest::an_unusable_file_is_skipped_for_the_run() {
    QFETCH(QString, trouble);
    QString path = archive_path();
    const QByteArray garbage = QByteArray("definitely not SQLite ").repeated(200);
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    if (trouble == "folder is a file") {
        QFile file(folder_->filePath("plik"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        path = folder_->filePath("plik/zorva/archiwum.sqlite");
    } else if (trouble == "file is a folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (trouble == "garbage") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    } else if (trouble == "newer") {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "newer");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec("PRAGMA user_version = 7"));
            QVERIFY(QSqlQuery(db).exec(
                QStringLiteral("PRAGMA application_id = %1").arg(SqliteArchive::kApplicationId)));
            db.close();
        }
        QSqlDatabase::removeDatabase("newer");
    } else if (trouble.startsWith("foreign")) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "foreign");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery query(db);
            if (trouble == "foreign") {
                QVERIFY(query.exec("CREATE TABLE notes (body TEXT)"));
                QVERIFY(query.exec("INSERT INTO notes VALUES ('mine')"));
            } else if (trouble == "foreign names") {
                // The names of the first archives' tables at their version,
                // but other columns: not an archive from before the mark.
                QVERIFY(query.exec("CREATE TABLE daily_records (id INTEGER, note TEXT)"));
                QVERIFY(query.exec("CREATE TABLE covered_ranges (id INTEGER)"));
                QVERIFY(query.exec("INSERT INTO daily_records VALUES (1, 'mine')"));
                QVERIFY(query.exec("PRAGMA user_version = 1"));
            } else {
                QVERIFY(query.exec("PRAGMA user_version = 3"));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase("foreign");
    } else if (trouble == "no path") {
        path.clear();
    }
    std::optional<ForeignLock> lock;
    if (trouble == "locked") {
        lock.emplace(path);
        QVERIFY(lock->held());
    }

    QFile before(path);
    const QByteArray bytes_before =
        before.open(QIODevice::ReadOnly) ? before.readAll() : QByteArray();
    before.close();

    const std::string big = days_body(QDate(2015, 1, 1), QDate(2024, 12, 31));
    CapturedErrors errors;
    SqliteArchive archive(path);
    if (trouble == "full at once") {
        const FileSizeLimit limit(0);
        QVERIFY(!store_day(archive, kMakow, jan(1), days_body(jan(1), jan(1)), at(1)));
    } else if (trouble == "full") {
        // The file is set up first; the large answer then finds no room.
        QVERIFY(store_day(archive, kMakow, jan(1), days_body(jan(1), jan(1)), at(1)));
        const FileSizeLimit limit(64 * 1024);
        QVERIFY(!store_range(archive, kMakow, QDate(2015, 1, 1), QDate(2024, 12, 31), big, at(2)));
    } else {
        QVERIFY(!store_day(archive, kMakow, jan(1), days_body(jan(1), jan(1)), at(1)));
    }
    QVERIFY(archive.skipped());
    QVERIFY(!archive.day(kMakow, jan(1)));
    QVERIFY(!archive.range(kMakow, jan(1), jan(1)));
    QVERIFY(!store_day(archive, kMakow, jan(2), days_body(jan(2), jan(2)), at(1)));

    const QStringList lines = errors.lines();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith("ZORVA: archiwum lokalne pominięte"), qPrintable(lines[0]));
    if (trouble == "garbage" || trouble == "newer" || trouble.startsWith("foreign")) {
        // Left byte for byte as it was, with nothing beside it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes_before);
        QVERIFY(!bytes_before.isEmpty());
    }
    if (trouble != "full" && trouble != "locked" && !path.isEmpty()) {
        QVERIFY(!QFileInfo::exists(path + "-wal"));
        QVERIFY(!QFileInfo::exists(path + "-shm"));
    }
    if (trouble == "full at once") {
        QVERIFY(!QFileInfo::exists(path));
    }
    if (trouble == "full") {
        // Nothing of the answer that did not fit was kept.
        QCOMPARE(stored_rows(path).size(), 1);
    }
}

void ArchiveFileTest::a_read_only_archive_is_skipped_untouched() {
    const QString path = archive_path();
    {
        SqliteArchive archive(path);
        QVERIFY(store_day(archive, kMakow, jan(1), days_body(jan(1), jan(1)), at(1)));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    const auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    for (const QString& folder : {folder_->path(), QFileInfo(path).absolutePath()}) {
        QVERIFY(QFile::setPermissions(folder, everyone));
    }
    QVERIFY(QFile::setPermissions(
        path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));

    // Root may write any file: the program runs as a user who may not.
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(3);
        }
        SqliteArchive archive(path);
        const bool stored = store_day(archive, kMakow, jan(2), days_body(jan(2), jan(2)), at(2));
        const bool read = archive.day(kMakow, jan(1)).has_value();
        ::_exit(!stored && !read && archive.skipped() ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QVERIFY(!QFileInfo::exists(path + "-wal"));
    QVERIFY(!QFileInfo::exists(path + "-shm"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
}

void ArchiveFileTest::a_write_lock_held_elsewhere_leaves_reading_possible() {
    SqliteArchive archive(archive_path());
    QVERIFY(store_range(archive, kMakow, jan(1), jan(3), days_body(jan(1), jan(3)), at(1)));
    const ForeignLock lock(archive_path());
    QVERIFY(lock.held());

    CapturedErrors errors;
    QVERIFY(archive.day(kMakow, jan(2)));
    QVERIFY(archive.range(kMakow, jan(1), jan(3)));
    QVERIFY(errors.lines().isEmpty());

    // A write waits for the lock, then gives up on the archive for the run.
    QVERIFY(!store_day(archive, kMakow, jan(4), days_body(jan(4), jan(4)), at(2)));
    QVERIFY(archive.skipped());
    QCOMPARE(errors.lines().size(), 1);
}

void ArchiveFileTest::two_programs_share_the_file() {
    constexpr int kAnswers = 15;
    const auto write_year = [this](const ArchivePlace& place, int* kept) {
        SqliteArchive archive(archive_path());
        for (int i = 0; i < kAnswers; ++i) {
            const QDate first(2000 + i, 1, 1);
            const QDate last(2000 + i, 12, 31);
            *kept +=
                store_range(archive, place, first, last, days_body(first, last), at(1)) ? 1 : 0;
        }
    };
    int kept_there = 0;
    int kept_here = 0;
    std::thread other_program(write_year, kKarniewo, &kept_there);
    write_year(kMakow, &kept_here);
    other_program.join();
    QCOMPARE(kept_here, kAnswers);
    QCOMPARE(kept_there, kAnswers);

    SqliteArchive reader(archive_path());
    for (const ArchivePlace& place : {kMakow, kKarniewo}) {
        const std::optional<ArchivedRange> all =
            reader.range(place, QDate(2000, 1, 1), QDate(2000 + kAnswers - 1, 12, 31));
        QVERIFY(all);
        QCOMPARE(static_cast<qint64>(all->records.size()),
                 QDate(2000, 1, 1).daysTo(QDate(2000 + kAnswers, 1, 1)));
    }
}

void ArchiveFileTest::two_programs_set_up_a_new_file_at_once() {
    // The moment is short: many fresh files give a mistake many chances.
    constexpr int kRounds = 40;
    CapturedErrors errors;
    for (int round = 0; round < kRounds; ++round) {
        const QString path = folder_->filePath(QStringLiteral("r%1/archiwum.sqlite").arg(round));
        std::atomic<int> ready = 0;
        const auto first_answer = [&path, &ready](const ArchivePlace& place, bool* kept) {
            SqliteArchive archive(path);
            ++ready;
            while (ready < 2) {
                std::this_thread::yield();
            }
            *kept = store_day(archive, place, jan(1), days_body(jan(1), jan(1)), at(1));
        };
        bool kept_there = false;
        bool kept_here = false;
        std::thread other_program(first_answer, kKarniewo, &kept_there);
        first_answer(kMakow, &kept_here);
        other_program.join();
        QVERIFY2(kept_here && kept_there, qPrintable(errors.lines().join('\n')));
        SqliteArchive reader(path);
        QVERIFY(reader.day(kMakow, jan(1)));
        QVERIFY(reader.day(kKarniewo, jan(1)));
    }
    QCOMPARE(errors.lines(), QStringList());
}

QTEST_MAIN(ArchiveFileTest)
#include "test_archive_file.moc"
