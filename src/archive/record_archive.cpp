#include "archive/record_archive.h"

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
#include <string_view>

#include "archive/json_slices.h"
#include "rules/coordinate_text.h"
#include "rules/record_date.h"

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
// The columns of each table, as the statements above make them.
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

QString next_connection_name() {
    static QAtomicInt counter;
    return QStringLiteral("zorva-archive-%1").arg(counter.fetchAndAddRelaxed(1));
}

QString day_key(QDate day) {
    return day.toString(Qt::ISODate);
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
    QDeadlineTimer deadline(RecordArchive::kBusyTimeoutMs);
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

// The days of an answer's records, or nothing when one of them cannot be
// filed under a day.
std::optional<std::vector<QString>> record_days(const std::vector<nlohmann::json>& records) {
    std::vector<QString> days;
    days.reserve(records.size());
    for (const nlohmann::json& record : records) {
        if (!record.is_object()) {
            return std::nullopt;
        }
        const auto date = record.find("date");
        if (date == record.end() || !date->is_string()) {
            return std::nullopt;
        }
        const std::optional<QDate> day =
            record_day(QString::fromStdString(date->get_ref<const std::string&>()));
        if (!day) {
            return std::nullopt;
        }
        days.push_back(day_key(*day));
    }
    return days;
}

// A kept record read back; null when the file holds something else.
nlohmann::json parse_record(const QVariant& text) {
    const QByteArray bytes = text.toByteArray();
    nlohmann::json record = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    return record.is_object() ? record : nlohmann::json();
}

}  // namespace

QString default_archive_path() {
    const QString data_home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data_home.isEmpty() ? QString() : data_home + QStringLiteral("/zorva/archiwum.sqlite");
}

ArchivePlace archive_place(double lat, double lon) {
    return {coordinate_text(lat), coordinate_text(lon)};
}

RecordArchive::RecordArchive(QString path)
    : path_(std::move(path)), connection_(next_connection_name()) {}

RecordArchive::~RecordArchive() {
    if (QSqlDatabase::contains(connection_)) {
        QSqlDatabase::database(connection_, false).close();
        QSqlDatabase::removeDatabase(connection_);
    }
}

void RecordArchive::skip(const QString& reason) {
    QString line = reason.simplified();
    std::cerr << "ZORVA: archiwum lokalne pominięte (" << path_.toStdString()
              << "): " << line.toStdString() << std::endl;
    state_ = State::Skipped;
    if (QSqlDatabase::contains(connection_)) {
        // Closing also ends any transaction left open, so no lock outlives it.
        QSqlDatabase::database(connection_, false).close();
    }
}

bool RecordArchive::ensure_open() {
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

QString RecordArchive::set_up_file(bool* locked) {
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
    if (new_file || unmarked_archive) {
        // Another program may set the file up at the same moment: the write
        // lock makes one of them wait, and IF NOT EXISTS makes the second
        // set-up change nothing.
        for (const QString& sql : {QStringLiteral("BEGIN IMMEDIATE"), kCreateRecords, kCreateRanges,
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

void RecordArchive::remove_empty_file_left_by_set_up() const {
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

bool RecordArchive::store_day_answer(const ReceivedAnswer& answer,
                                     const std::vector<nlohmann::json>& records) {
    return store(answer, records, false);
}

bool RecordArchive::store_range_answer(const ReceivedAnswer& answer,
                                       const std::vector<nlohmann::json>& records) {
    return store(answer, records, true);
}

bool RecordArchive::store(const ReceivedAnswer& answer, const std::vector<nlohmann::json>& records,
                          bool covers_range) {
    const std::vector<std::string_view> texts = data_element_texts(
        std::string_view(answer.body.constData(), static_cast<std::size_t>(answer.body.size())));
    const std::optional<std::vector<QString>> days = record_days(records);
    if (!days || texts.size() != records.size() || (records.empty() && !covers_range)) {
        return false;
    }
    if (!ensure_open()) {
        return false;
    }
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
        if (done && !records.empty()) {
            done = insert.prepare(kUpsertRecord);
            // Bound values stay from one row to the next: only day and text change.
            bind_place(insert, answer.place);
            insert.bindValue(4, fetched);
            for (std::size_t i = 0; done && i < texts.size(); ++i) {
                insert.bindValue(2, (*days)[i]);
                insert.bindValue(3, QByteArray::fromRawData(
                                        texts[i].data(), static_cast<qsizetype>(texts[i].size())));
                done = insert.exec();
            }
            if (!done) {
                failure = failure_of(insert);
            }
        }
        if (done && covers_range) {
            done = insert.prepare(kUpsertRange);
            bind_place(insert, answer.place);
            insert.bindValue(2, day_key(answer.first));
            insert.bindValue(3, day_key(answer.last));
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

std::optional<ArchivedDay> RecordArchive::day(const ArchivePlace& place, QDate day) {
    if (!ensure_open()) {
        return std::nullopt;
    }
    QString failure;
    std::optional<ArchivedDay> found;
    {
        QSqlQuery query(QSqlDatabase::database(connection_, false));
        query.setForwardOnly(true);
        query.prepare(kSelectDay);
        bind_place(query, place);
        query.bindValue(2, day_key(day));
        if (!query.exec()) {
            failure = failure_of(query);
        } else if (query.next()) {
            nlohmann::json record = parse_record(query.value(0));
            if (record.is_null()) {
                failure = QStringLiteral("uszkodzony zapis dnia ") + day_key(day);
            } else {
                found = ArchivedDay{std::move(record),
                                    QDateTime::fromMSecsSinceEpoch(query.value(1).toLongLong())};
            }
        }
    }
    if (!failure.isEmpty()) {
        skip(failure);
        return std::nullopt;
    }
    return found;
}

std::optional<ArchivedRange> RecordArchive::range(const ArchivePlace& place, QDate first,
                                                  QDate last) {
    if (first > last || !ensure_open()) {
        return std::nullopt;
    }
    QString failure;
    std::optional<qint64> covering_fetch;
    ArchivedRange found;
    std::optional<qint64> oldest;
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
            query.bindValue(2, day_key(first));
            query.bindValue(3, day_key(last));
            done = query.exec();
            if (done && query.next()) {
                covering_fetch = query.value(0).toLongLong();
            }
        }
        if (done) {
            query.prepare(kSelectDays);
            bind_place(query, place);
            query.bindValue(2, day_key(first));
            query.bindValue(3, day_key(last));
            done = query.exec();
            while (done && query.next()) {
                nlohmann::json record = parse_record(query.value(0));
                if (record.is_null()) {
                    failure = QStringLiteral("uszkodzony zapis w archiwum");
                    break;
                }
                found.records.push_back(std::move(record));
                found.record_texts.push_back(query.value(0).toByteArray().toStdString());
                const qint64 fetched = query.value(1).toLongLong();
                oldest = oldest ? std::min(*oldest, fetched) : fetched;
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
    const auto every_day = static_cast<std::size_t>(first.daysTo(last) + 1);
    if (!covering_fetch && found.records.size() < every_day) {
        return std::nullopt;
    }
    found.fetched = QDateTime::fromMSecsSinceEpoch(oldest ? *oldest : *covering_fetch);
    return found;
}

}  // namespace zorva
