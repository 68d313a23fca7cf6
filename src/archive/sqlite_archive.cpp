#include "archive/sqlite_archive.h"

#include <unistd.h>
#include <QAtomicInt>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>
#include <QVariant>
#include <iostream>

namespace zorva {
namespace {

const QString kDriver = QStringLiteral("QSQLITE");

const QString kCreateRecords = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS daily_records ("
    " lat TEXT NOT NULL, lon TEXT NOT NULL, day TEXT NOT NULL,"
    " record TEXT NOT NULL, fetched INTEGER NOT NULL,"
    " PRIMARY KEY (lat, lon, day)) WITHOUT ROWID");
const QString kCreateRanges = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS covered_ranges ("
    " lat TEXT NOT NULL, lon TEXT NOT NULL, first_day TEXT NOT NULL, last_day TEXT NOT NULL,"
    " fetched INTEGER NOT NULL,"
    " PRIMARY KEY (lat, lon, first_day, last_day)) WITHOUT ROWID");
const QString kCreateNormals = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS climate_normals ("
    " lat TEXT NOT NULL, lon TEXT NOT NULL, first_year INTEGER NOT NULL,"
    " last_year INTEGER NOT NULL, answer TEXT NOT NULL, fetched INTEGER NOT NULL,"
    " PRIMARY KEY (lat, lon, first_year, last_year)) WITHOUT ROWID");
// The columns of each table of the first version, as the statements above
// make them.
const std::pair<QString, QStringList> kArchiveColumns[] = {
    {QStringLiteral("daily_records"),
     {QStringLiteral("lat"), QStringLiteral("lon"), QStringLiteral("day"), QStringLiteral("record"),
      QStringLiteral("fetched")}},
    {QStringLiteral("covered_ranges"),
     {QStringLiteral("lat"), QStringLiteral("lon"), QStringLiteral("first_day"),
      QStringLiteral("last_day"), QStringLiteral("fetched")}},
};
// A record fetched earlier than the one kept never replaces it, whichever
// of two running programs writes last. Record texts travel as UTF-8 bytes
// and are kept as text: no conversion on the way in or out.
const QString kUpsertRecord = QStringLiteral(
    "INSERT INTO daily_records (lat, lon, day, record, fetched)"
    " VALUES (?, ?, ?, CAST(? AS TEXT), ?)"
    " ON CONFLICT (lat, lon, day) DO UPDATE SET record = excluded.record,"
    " fetched = excluded.fetched WHERE excluded.fetched >= daily_records.fetched");
const QString kUpsertRange = QStringLiteral(
    "INSERT INTO covered_ranges (lat, lon, first_day, last_day, fetched) VALUES (?, ?, ?, ?, ?)"
    " ON CONFLICT (lat, lon, first_day, last_day) DO UPDATE SET fetched = excluded.fetched"
    " WHERE excluded.fetched >= covered_ranges.fetched");
const QString kSelectDay = QStringLiteral(
    "SELECT CAST(record AS BLOB), fetched FROM daily_records"
    " WHERE lat = ? AND lon = ? AND day = ?");
const QString kSelectDays = QStringLiteral(
    "SELECT CAST(record AS BLOB), fetched FROM daily_records"
    " WHERE lat = ? AND lon = ? AND day BETWEEN ? AND ? ORDER BY day");
const QString kSelectCover = QStringLiteral(
    "SELECT fetched FROM covered_ranges"
    " WHERE lat = ? AND lon = ? AND first_day <= ? AND last_day >= ?"
    " ORDER BY fetched DESC LIMIT 1");
const QString kUpsertNormals = QStringLiteral(
    "INSERT INTO climate_normals (lat, lon, first_year, last_year, answer, fetched)"
    " VALUES (?, ?, ?, ?, CAST(? AS TEXT), ?)"
    " ON CONFLICT (lat, lon, first_year, last_year) DO UPDATE SET answer = excluded.answer,"
    " fetched = excluded.fetched WHERE excluded.fetched >= climate_normals.fetched");
const QString kSelectNormals = QStringLiteral(
    "SELECT CAST(answer AS BLOB), fetched FROM climate_normals"
    " WHERE lat = ? AND lon = ? AND first_year = ? AND last_year = ?");
const QString kCountDays = QStringLiteral(
    "SELECT lat, lon, count(*) FROM daily_records GROUP BY lat, lon ORDER BY lat, lon");

QString next_connection_name() {
    static QAtomicInt counter;
    return QStringLiteral("zorva-archive-%1").arg(counter.fetchAndAddRelaxed(1));
}

// Another connection's lock was in the way (SQLITE_BUSY, SQLITE_LOCKED).
bool met_a_lock(const QSqlQuery& query) {
    const int code = query.lastError().nativeErrorCode().toInt() & 0xff;
    return code == 5 || code == 6;
}

// Two programs switching a file to write-ahead logging at the same moment
// both read it first; SQLite then refuses one of them at once, without the
// busy wait, since waiting could deadlock. That one asks again until the
// other is done, within the busy wait's time.
bool switch_to_write_ahead_log(QSqlQuery& query) {
    QDeadlineTimer deadline(SqliteArchive::kBusyTimeoutMs);
    for (;;) {
        if (query.exec(QStringLiteral("PRAGMA journal_mode = WAL")) && query.next()) {
            return true;
        }
        if (!met_a_lock(query) || deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(5);
    }
}

QString failure_of(const QSqlQuery& query) {
    const QString text = query.lastError().text();
    return text.isEmpty() ? QStringLiteral("nieznany błąd SQLite") : text;
}

void bind_place(QSqlQuery& query, const ArchivePlace& place) {
    query.bindValue(0, place.lat);
    query.bindValue(1, place.lon);
}

}  // namespace

QString default_archive_path() {
    const QString data_home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data_home.isEmpty() ? QString() : data_home + QStringLiteral("/zorva/archiwum.sqlite");
}

SqliteArchive::SqliteArchive(QString path)
    : path_(std::move(path)), connection_(next_connection_name()) {}

SqliteArchive::~SqliteArchive() {
    if (QSqlDatabase::contains(connection_)) {
        QSqlDatabase::database(connection_, false).close();
        QSqlDatabase::removeDatabase(connection_);
    }
}

void SqliteArchive::skip(const QString& reason) {
    QString line = reason.simplified();
    std::cerr << "ZORVA: archiwum lokalne pominięte (" << path_.toStdString()
              << "): " << line.toStdString() << std::endl;
    state_ = State::Skipped;
    if (QSqlDatabase::contains(connection_)) {
        // Closing also ends any transaction left open, so no lock outlives it.
        QSqlDatabase::database(connection_, false).close();
    }
}

bool SqliteArchive::ensure_open() {
    if (state_ != State::Closed) {
        return state_ == State::Open;
    }
    if (path_.isEmpty()) {
        skip(QStringLiteral("nie ustalono folderu danych użytkownika"));
        return false;
    }
    if (!QSqlDatabase::isDriverAvailable(kDriver)) {
        skip(QStringLiteral("brak sterownika SQLite (QSQLITE)"));
        return false;
    }
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(folder)) {
        skip(QStringLiteral("nie można utworzyć folderu ") + folder);
        return false;
    }
    const QByteArray encoded = QFile::encodeName(path_);
    const bool existed = QFileInfo::exists(path_);
    // Opened as it is, SQLite would read a read-only file and leave its
    // log files beside it.
    if (existed && ::access(encoded.constData(), W_OK) != 0) {
        skip(QStringLiteral("plik tylko do odczytu"));
        return false;
    }
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(kDriver, connection_);
        db.setDatabaseName(path_);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
        if (!db.open()) {
            failure = db.lastError().text() + QStringLiteral(" (nie można otworzyć pliku)");
        }
    }
    bool locked = false;
    if (failure.isEmpty()) {
        failure = set_up_file(&locked);
    }
    if (!failure.isEmpty()) {
        skip(failure);
        // A lock means another program has the file open: it may be
        // setting up the very file this run created.
        if (!existed && !locked) {
            remove_empty_file_left_by_set_up();
        }
        return false;
    }
    state_ = State::Open;
    return true;
}

QString SqliteArchive::set_up_file(bool* locked) {
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    const auto failed = [&query, locked]() {
        *locked = met_a_lock(query);
        return failure_of(query);
    };
    // What the file is, read before anything in it changes, and in one read
    // transaction: another program setting the file up at this moment is
    // seen before or after, never half-way.
    if (!query.exec(QStringLiteral("BEGIN"))) {
        return failed();
    }
    if (!query.exec(QStringLiteral("PRAGMA application_id")) || !query.next()) {
        return failed();
    }
    const int mark = query.value(0).toInt();
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        return failed();
    }
    const int version = query.value(0).toInt();
    QStringList tables;
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master ORDER BY name"))) {
        return failed();
    }
    while (query.next()) {
        tables << query.value(0).toString();
    }
    // The first archives were made before the mark: exactly its tables, at
    // the first version, with exactly its columns.
    bool unmarked_archive =
        mark == 0 && version == 1 &&
        tables == QStringList{QStringLiteral("covered_ranges"), QStringLiteral("daily_records")};
    for (const auto& [table, columns] : kArchiveColumns) {
        if (!unmarked_archive) {
            break;
        }
        if (!query.exec(QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid")
                            .arg(table))) {
            return failed();
        }
        QStringList found;
        while (query.next()) {
            found << query.value(0).toString();
        }
        unmarked_archive = found == columns;
    }
    if (!query.exec(QStringLiteral("COMMIT"))) {
        return failed();
    }

    const bool new_file = mark == 0 && version == 0 && tables.isEmpty();
    if (mark != kApplicationId && !new_file && !unmarked_archive) {
        // Left exactly as the other program keeps it.
        return QStringLiteral("plik nie jest archiwum programu ZORVA");
    }
    if (version > kSchemaVersion) {
        // Left exactly as the newer program wrote it.
        return QStringLiteral("plik zapisany przez nowszą wersję programu (%1)").arg(version);
    }
    // Setting up a new file need not wait for the disk: until it holds
    // anything, losing it costs nothing.
    if (new_file && !query.exec(QStringLiteral("PRAGMA synchronous = OFF"))) {
        return failed();
    }
    // Write-ahead logging lets one program read while another writes.
    if (!switch_to_write_ahead_log(query)) {
        return failed();
    }
    if (query.value(0).toString() != QLatin1String("wal")) {
        return QStringLiteral("plik nie przyjmuje trybu WAL");
    }
    // A file of an earlier version gains what this one adds; its records stay.
    if (new_file || unmarked_archive || version < kSchemaVersion) {
        // Another program may set the file up at the same moment: the write
        // lock makes one of them wait, and IF NOT EXISTS makes the second
        // set-up change nothing.
        for (const QString& sql :
             {QStringLiteral("BEGIN IMMEDIATE"), kCreateRecords, kCreateRanges, kCreateNormals,
              QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion),
              QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId),
              QStringLiteral("COMMIT")}) {
            if (!query.exec(sql)) {
                return failed();
            }
        }
    }
    if (!query.exec(QStringLiteral("PRAGMA synchronous = NORMAL"))) {
        return failed();
    }
    return {};
}

void SqliteArchive::remove_empty_file_left_by_set_up() const {
    // Only empty files go: they hold nothing of this program's or anyone
    // else's. The memory index goes with its log.
    const auto remove_if_empty = [](const QString& path) {
        const QFileInfo file(path);
        return !file.exists() || (file.size() == 0 && QFile::remove(path));
    };
    if (remove_if_empty(path_) && remove_if_empty(path_ + QStringLiteral("-wal"))) {
        QFile::remove(path_ + QStringLiteral("-shm"));
    }
}

bool SqliteArchive::store_records(const RecordsToStore& records) {
    if (!ensure_open()) {
        return false;
    }
    const ReceivedAnswer& answer = records.answer;
    const qint64 fetched = answer.fetched.toMSecsSinceEpoch();
    QString failure;
    {
        const QSqlDatabase db = QSqlDatabase::database(connection_, false);
        QSqlQuery control(db);
        QSqlQuery insert(db);
        bool done = control.exec(QStringLiteral("BEGIN IMMEDIATE"));
        if (!done) {
            failure = failure_of(control);
        }
        if (done && !records.texts.empty()) {
            done = insert.prepare(kUpsertRecord);
            // Bound values stay from one row to the next: only day and text change.
            bind_place(insert, answer.place);
            insert.bindValue(4, fetched);
            for (std::size_t i = 0; done && i < records.texts.size(); ++i) {
                const std::string_view text = records.texts[i];
                insert.bindValue(2, records.days[i]);
                insert.bindValue(
                    3, QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())));
                done = insert.exec();
            }
            if (!done) {
                failure = failure_of(insert);
            }
        }
        if (done && records.covers_range) {
            done = insert.prepare(kUpsertRange);
            bind_place(insert, answer.place);
            insert.bindValue(2, archive_day_key(answer.first));
            insert.bindValue(3, archive_day_key(answer.last));
            insert.bindValue(4, fetched);
            if (!(done && insert.exec())) {
                failure = failure_of(insert);
                done = false;
            }
        }
        insert.finish();
        if (done && !control.exec(QStringLiteral("COMMIT"))) {
            failure = failure_of(control);
        }
    }
    if (!failure.isEmpty()) {
        skip(failure);
        return false;
    }
    return true;
}

std::optional<std::optional<SqliteArchive::KeptRecord>> SqliteArchive::read_one(
    const QString& select, const ArchivePlace& place, const std::vector<QVariant>& after_place) {
    if (!ensure_open()) {
        return std::nullopt;
    }
    QString failure;
    std::optional<KeptRecord> found;
    {
        QSqlQuery query(QSqlDatabase::database(connection_, false));
        query.setForwardOnly(true);
        query.prepare(select);
        bind_place(query, place);
        for (std::size_t i = 0; i < after_place.size(); ++i) {
            query.bindValue(static_cast<int>(2 + i), after_place[i]);
        }
        if (!query.exec()) {
            failure = failure_of(query);
        } else if (query.next()) {
            found = KeptRecord{query.value(0).toByteArray(), query.value(1).toLongLong()};
        }
    }
    if (!failure.isEmpty()) {
        skip(failure);
        return std::nullopt;
    }
    return found;
}

std::optional<std::optional<SqliteArchive::KeptRecord>> SqliteArchive::read_day(
    const ArchivePlace& place, const QString& day) {
    return read_one(kSelectDay, place, {day});
}

std::optional<SqliteArchive::KeptRange> SqliteArchive::read_range(const ArchivePlace& place,
                                                                  const QString& first,
                                                                  const QString& last) {
    if (!ensure_open()) {
        return std::nullopt;
    }
    QString failure;
    KeptRange found;
    {
        const QSqlDatabase db = QSqlDatabase::database(connection_, false);
        QSqlQuery control(db);
        QSqlQuery query(db);
        query.setForwardOnly(true);
        // One read transaction: both answers come from the same moment of the file.
        bool done = control.exec(QStringLiteral("BEGIN"));
        if (done) {
            query.prepare(kSelectCover);
            bind_place(query, place);
            query.bindValue(2, first);
            query.bindValue(3, last);
            done = query.exec();
            if (done && query.next()) {
                found.covering_fetch = query.value(0).toLongLong();
            }
        }
        if (done) {
            query.prepare(kSelectDays);
            bind_place(query, place);
            query.bindValue(2, first);
            query.bindValue(3, last);
            done = query.exec();
            while (done && query.next()) {
                found.records.push_back(
                    KeptRecord{query.value(0).toByteArray(), query.value(1).toLongLong()});
            }
        }
        if (!done) {
            failure = failure_of(query.lastError().isValid() ? query : control);
        }
        query.finish();
        control.exec(QStringLiteral("COMMIT"));
    }
    if (!failure.isEmpty()) {
        skip(failure);
        return std::nullopt;
    }
    return found;
}

bool SqliteArchive::store_normals_text(const ArchivePlace& place, const QByteArray& body,
                                       qint64 fetched) {
    if (!ensure_open()) {
        return false;
    }
    QString failure;
    {
        QSqlQuery query(QSqlDatabase::database(connection_, false));
        query.prepare(kUpsertNormals);
        bind_place(query, place);
        query.bindValue(2, kNormalsFirstYear);
        query.bindValue(3, kNormalsLastYear);
        query.bindValue(4, body);
        query.bindValue(5, fetched);
        if (!query.exec()) {
            failure = failure_of(query);
        }
    }
    if (!failure.isEmpty()) {
        skip(failure);
        return false;
    }
    return true;
}

std::optional<std::optional<SqliteArchive::KeptRecord>> SqliteArchive::read_normals(
    const ArchivePlace& place) {
    return read_one(kSelectNormals, place, {kNormalsFirstYear, kNormalsLastYear});
}

std::optional<ArchiveContents> SqliteArchive::contents() {
    // Looking at an archive that has never kept anything does not make its file.
    if (state_ == State::Closed && !path_.isEmpty() && !QFileInfo::exists(path_)) {
        return ArchiveContents{};
    }
    if (!ensure_open()) {
        return std::nullopt;
    }
    QString failure;
    ArchiveContents found;
    {
        QSqlQuery query(QSqlDatabase::database(connection_, false));
        query.setForwardOnly(true);
        if (query.exec(kCountDays)) {
            while (query.next()) {
                found.places.push_back({{query.value(0).toString(), query.value(1).toString()},
                                        query.value(2).toLongLong()});
            }
        } else {
            failure = failure_of(query);
        }
    }
    if (!failure.isEmpty()) {
        skip(failure);
        return std::nullopt;
    }
    return found;
}

}  // namespace zorva
