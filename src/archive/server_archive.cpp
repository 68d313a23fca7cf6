#include "archive/server_archive.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <iostream>

#include "archive/libpq_library.h"

namespace zorva {
namespace {

const QString kDriver = QStringLiteral("QPSQL");

// Taken by whoever sets the tables up, so that two programs meeting an
// empty database make them once ("ZRVA").
constexpr qint64 kSetUpLock = 0x5A525641;

// Whether the mark is there, and whether any table is. Tables without the
// mark are another program's, even under the archive's names: the program
// makes its tables and the mark in one transaction.
const QString kWhatIsThere = QStringLiteral(
    "SELECT to_regclass('zorva_schema') IS NOT NULL,"
    " EXISTS (SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
    "  WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f')"
    "  AND n.nspname NOT IN ('pg_catalog', 'information_schema')"
    "  AND n.nspname NOT LIKE 'pg\\_toast%' AND c.relpersistence <> 't')");
const QString kReadSchemaVersion = QStringLiteral("SELECT max(version) FROM zorva_schema");
const QStringList kCreateSchema = {
    QStringLiteral("CREATE TABLE daily_records ("
                   " lat text NOT NULL, lon text NOT NULL, day date NOT NULL,"
                   " record text NOT NULL, fetched bigint NOT NULL,"
                   " PRIMARY KEY (lat, lon, day))"),
    QStringLiteral("CREATE TABLE covered_ranges ("
                   " lat text NOT NULL, lon text NOT NULL,"
                   " first_day date NOT NULL, last_day date NOT NULL, fetched bigint NOT NULL,"
                   " PRIMARY KEY (lat, lon, first_day, last_day))"),
    QStringLiteral("CREATE TABLE climate_normals ("
                   " lat text NOT NULL, lon text NOT NULL,"
                   " first_year integer NOT NULL, last_year integer NOT NULL,"
                   " answer text NOT NULL, fetched bigint NOT NULL,"
                   " PRIMARY KEY (lat, lon, first_year, last_year))"),
    QStringLiteral("CREATE TABLE zorva_schema (version integer NOT NULL)"),
    QStringLiteral("INSERT INTO zorva_schema (version) VALUES (%1)")
        .arg(ServerArchive::kSchemaVersion),
};

// What version 2 adds to tables of version 1.
const QStringList kUpgradeToVersion2 = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS climate_normals ("
                   " lat text NOT NULL, lon text NOT NULL,"
                   " first_year integer NOT NULL, last_year integer NOT NULL,"
                   " answer text NOT NULL, fetched bigint NOT NULL,"
                   " PRIMARY KEY (lat, lon, first_year, last_year))"),
    QStringLiteral("INSERT INTO zorva_schema (version) VALUES (2)"),
};

const QString kSelectDay = QStringLiteral(
    "SELECT record, fetched FROM daily_records WHERE lat = ? AND lon = ? AND day = ?::date");
// The covering answer and the days in one statement, so that both come from
// the same moment of the database and cost one round trip.
const QString kSelectRange = QStringLiteral(
    "SELECT 0 AS part, NULL::date AS day, NULL::text AS record, fetched FROM"
    " (SELECT fetched FROM covered_ranges WHERE lat = ? AND lon = ?"
    "  AND first_day <= ?::date AND last_day >= ?::date ORDER BY fetched DESC LIMIT 1) AS cover"
    " UNION ALL"
    " SELECT 1, day, record, fetched FROM daily_records"
    " WHERE lat = ? AND lon = ? AND day BETWEEN ?::date AND ?::date"
    " ORDER BY part, day");
// A whole answer in one statement: its records (the last of a day that
// comes twice), and the range it covered when asked to. A record fetched
// earlier than the one kept never replaces it, whichever program writes
// last; rows are taken in day order, so that two programs storing
// overlapping ranges wait for each other instead of deadlocking.
const QString kStore = QStringLiteral(
    "WITH given AS ("
    "  SELECT DISTINCT ON (item->>0) (item->>0)::date AS day, item->>1 AS record"
    "  FROM json_array_elements(?::json) WITH ORDINALITY AS e(item, n)"
    "  ORDER BY item->>0, n DESC),"
    " kept AS ("
    "  INSERT INTO daily_records (lat, lon, day, record, fetched)"
    "  SELECT ?, ?, day, record, ?::bigint FROM given ORDER BY day"
    "  ON CONFLICT (lat, lon, day) DO UPDATE SET record = excluded.record,"
    "  fetched = excluded.fetched WHERE excluded.fetched >= daily_records.fetched"
    "  RETURNING 1),"
    " covered AS ("
    "  INSERT INTO covered_ranges (lat, lon, first_day, last_day, fetched)"
    "  SELECT ?, ?, ?::date, ?::date, ?::bigint WHERE ?::integer = 1"
    "  ON CONFLICT (lat, lon, first_day, last_day) DO UPDATE SET fetched = excluded.fetched"
    "  WHERE excluded.fetched >= covered_ranges.fetched"
    "  RETURNING 1)"
    " SELECT (SELECT count(*) FROM kept), (SELECT count(*) FROM covered)");
const QString kContents = QStringLiteral(
    "SELECT lat, lon, count(*) FROM daily_records GROUP BY lat, lon ORDER BY lat, lon");
const QString kSelectNormals = QStringLiteral(
    "SELECT answer, fetched FROM climate_normals"
    " WHERE lat = ? AND lon = ? AND first_year = ? AND last_year = ?");
// One row whether or not the kept normal was newer.
const QString kStoreNormals = QStringLiteral(
    "WITH kept AS ("
    "  INSERT INTO climate_normals (lat, lon, first_year, last_year, answer, fetched)"
    "  VALUES (?, ?, ?::integer, ?::integer, ?, ?::bigint)"
    "  ON CONFLICT (lat, lon, first_year, last_year) DO UPDATE SET answer = excluded.answer,"
    "  fetched = excluded.fetched WHERE excluded.fetched >= climate_normals.fetched"
    "  RETURNING 1)"
    " SELECT count(*) FROM kept");

const QString& statement_text(int which) {
    static const QString* const texts[] = {&kSelectDay, &kSelectRange,   &kStore,
                                           &kContents,  &kSelectNormals, &kStoreNormals};
    return *texts[which];
}

QString next_connection_name() {
    static QAtomicInt counter;
    return QStringLiteral("zorva-server-archive-%1").arg(counter.fetchAndAddRelaxed(1));
}

// The server's or libpq's words; libpq says the same line again for each
// way it tried (with TLS, then without), which is said once here.
QString failure_of(const QSqlError& error) {
    const QString said = error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
    QStringList lines;
    for (const QString& line : said.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString simple = line.simplified();
        if (!simple.isEmpty() && !lines.contains(simple)) {
            lines << simple;
        }
    }
    return lines.isEmpty() ? QStringLiteral("nieznany błąd serwera") : lines.join(QLatin1Char(' '));
}

QString sql_state(const QSqlError& error) {
    return error.nativeErrorCode();
}

// The role may not write, or the server takes no writes (a standby).
bool writes_refused(const QSqlError& error) {
    const QString state = sql_state(error);
    return state == QLatin1String("42501") || state == QLatin1String("25006");
}

// Another program's transaction was in the way; asking again succeeds.
bool worth_repeating(const QSqlError& error) {
    const QString state = sql_state(error);
    return state == QLatin1String("40001") || state == QLatin1String("40P01");
}

}  // namespace

ServerArchive::ServerArchive(ServerAddress server, QString password)
    : server_(std::move(server)),
      password_(std::move(password)),
      connection_(next_connection_name()) {}

ServerArchive::~ServerArchive() {
    close();
}

void ServerArchive::begin_action() {
    connected_this_action_ = false;
    if (state_ == State::Down) {
        state_ = State::Closed;
    }
}

void ServerArchive::close() {
    // The driver goes first: prepared statements that outlive it are not
    // freed one by one on a connection that may be dead (each would print a
    // warning); closing the connection frees them on the server.
    if (QSqlDatabase::contains(connection_)) {
        QSqlDatabase::removeDatabase(connection_);
    }
    for (std::unique_ptr<QSqlQuery>& query : statements_) {
        query.reset();
    }
}

bool ServerArchive::connection_lost() const {
    if (!QSqlDatabase::contains(connection_)) {
        return true;
    }
    const QVariant handle = QSqlDatabase::database(connection_, false).driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "PGconn*") != 0) {
        return true;
    }
    PGconn* const connection = *static_cast<PGconn* const*>(handle.constData());
    const LibPq* const client = libpq();
    return connection == nullptr || client == nullptr ||
           client->status(connection) != CONNECTION_OK;
}

QSqlQuery* ServerArchive::run(Statement which, const std::vector<QVariant>& values,
                              QSqlError* error) {
    for (int attempt = 0;; ++attempt) {
        *error = QSqlError();
        if (!ensure_open()) {
            return nullptr;  // already said
        }
        QSqlQuery* query = statement(which, error);
        if (query) {
            for (std::size_t i = 0; i < values.size(); ++i) {
                query->bindValue(static_cast<int>(i), values[i]);
            }
            if (query->exec()) {
                return query;
            }
            *error = query->lastError();
            query->finish();
        }
        // A connection kept from an earlier action may have been closed by
        // the server since (a restart, an idle time-out): one new connection
        // within the same attempt.
        if (attempt == 0 && !connected_this_action_ && connection_lost()) {
            close();
            state_ = State::Closed;
            continue;
        }
        return nullptr;
    }
}

void ServerArchive::give_up(const QString& reason, bool for_good) {
    last_problem_ = reason.simplified();
    std::cerr << "ZORVA: archiwum na serwerze " << server_.display().toStdString()
              << (for_good ? " pominięte: " : " niedostępne: ") << last_problem_.toStdString()
              << std::endl;
    close();
    state_ = for_good ? State::Skipped : State::Down;
}

bool ServerArchive::ensure_open() {
    if (state_ != State::Closed) {
        return state_ == State::Open;
    }
    if (!QSqlDatabase::isDriverAvailable(kDriver)) {
        give_up(QStringLiteral("brak sterownika PostgreSQL (QPSQL, pakiet libqt6sql6-psql)"), true);
        return false;
    }
    const QString options = server_connect_options(server_);
    if (options.isEmpty()) {
        give_up(QStringLiteral("średnik w ustawieniu serwera"), true);
        return false;
    }
    QString failure;
    {
        // No copy of the connection may outlive this block: giving up removes it.
        QSqlDatabase db = QSqlDatabase::contains(connection_)
                              ? QSqlDatabase::database(connection_, false)
                              : QSqlDatabase::addDatabase(kDriver, connection_);
        db.setConnectOptions(options);
        db.setPassword(password_.isEmpty() ? server_.password : password_);
        if (!db.open()) {
            failure = failure_of(db.lastError());
        }
    }
    if (!failure.isEmpty()) {
        give_up(failure);
        return false;
    }
    bool for_good = false;
    failure = set_up_schema(&for_good);
    if (!failure.isEmpty()) {
        give_up(failure, for_good);
        return false;
    }
    state_ = State::Open;
    connected_this_action_ = true;
    last_problem_.clear();
    return true;
}

QString ServerArchive::set_up_schema(bool* for_good) {
    const QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    const auto look = [&query](bool* marked, bool* others) {
        if (!query.exec(kWhatIsThere) || !query.next()) {
            return false;
        }
        *marked = query.value(0).toBool();
        *others = query.value(1).toBool();
        return true;
    };
    bool marked = false;
    bool others = false;
    if (!look(&marked, &others)) {
        return failure_of(query.lastError());
    }
    if (!marked) {
        if (others) {
            *for_good = true;
            return QStringLiteral("baza danych zawiera tabele innego programu");
        }
        // Made in one transaction under a lock: a second program waits, then
        // finds the tables made and leaves them.
        bool done =
            query.exec(QStringLiteral("BEGIN")) &&
            query.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kSetUpLock)) &&
            look(&marked, &others);
        if (done && !marked && others) {
            query.exec(QStringLiteral("ROLLBACK"));
            *for_good = true;
            return QStringLiteral("baza danych zawiera tabele innego programu");
        }
        for (const QString& sql : kCreateSchema) {
            if (!done || marked) {
                break;
            }
            done = query.exec(sql);
        }
        if (!done) {
            const QSqlError error = query.lastError();
            query.exec(QStringLiteral("ROLLBACK"));
            return sql_state(error) == QLatin1String("42501")
                       ? QStringLiteral("rola nie może utworzyć tabel archiwum (%1)")
                             .arg(failure_of(error))
                       : failure_of(error);
        }
        if (!query.exec(QStringLiteral("COMMIT"))) {
            return failure_of(query.lastError());
        }
    }
    if (!query.exec(kReadSchemaVersion) || !query.next()) {
        return failure_of(query.lastError());
    }
    const int version = query.value(0).toInt();
    if (version > kSchemaVersion) {
        *for_good = true;
        return QStringLiteral("tabele zapisane przez nowszą wersję programu (%1)").arg(version);
    }
    if (version < 1) {
        *for_good = true;
        return QStringLiteral("tabela zorva_schema bez wersji");
    }
    without_normals_ = false;
    if (version < kSchemaVersion) {
        return upgrade_schema(version);
    }
    return {};
}

QString ServerArchive::upgrade_schema(int from_version) {
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    // Under the set-up lock, and only if no other program has upgraded
    // since the version was read.
    bool done = query.exec(QStringLiteral("BEGIN")) &&
                query.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kSetUpLock)) &&
                query.exec(kReadSchemaVersion) && query.next();
    const bool still_old = done && query.value(0).toInt() == from_version;
    for (const QString& sql : kUpgradeToVersion2) {
        if (!done || !still_old) {
            break;
        }
        done = query.exec(sql);
    }
    if (!done) {
        const QSqlError error = query.lastError();
        query.exec(QStringLiteral("ROLLBACK"));
        if (writes_refused(error)) {
            // The daily records serve as before; the normals wait for a
            // role that may create their table.
            without_normals_ = true;
            std::cerr << "ZORVA: archiwum na serwerze " << server_.display().toStdString()
                      << ": rola nie może dodać tabeli norm klimatycznych ("
                      << failure_of(error).toStdString() << ")" << std::endl;
            return {};
        }
        return failure_of(error);
    }
    if (!query.exec(QStringLiteral("COMMIT"))) {
        return failure_of(query.lastError());
    }
    return {};
}

QSqlQuery* ServerArchive::statement(Statement which, QSqlError* error) {
    std::unique_ptr<QSqlQuery>& query = statements_[which];
    if (!query) {
        auto prepared = std::make_unique<QSqlQuery>(QSqlDatabase::database(connection_, false));
        prepared->setForwardOnly(true);
        if (!prepared->prepare(statement_text(which))) {
            *error = prepared->lastError();
            return nullptr;
        }
        query = std::move(prepared);
    }
    return query.get();
}

bool ServerArchive::store(Statement which, const std::vector<QVariant>& values) {
    for (int attempt = 0;; ++attempt) {
        QSqlError error;
        if (QSqlQuery* query = run(which, values, &error)) {
            // Read to the end, so that a failure at the end is seen too.
            bool answered = false;
            while (query->next()) {
                answered = true;
            }
            error = query->lastError();
            query->finish();
            if (answered && !error.isValid()) {
                return true;
            }
        }
        if (!error.isValid() && state_ != State::Open) {
            return false;  // already said
        }
        if (writes_refused(error)) {
            stores_refused_ = true;
            std::cerr << "ZORVA: archiwum na serwerze " << server_.display().toStdString()
                      << ": rola może tylko czytać, zapis pominięty ("
                      << failure_of(error).toStdString() << ")" << std::endl;
            return false;
        }
        if (!worth_repeating(error) || attempt == 2) {
            give_up(failure_of(error));
            return false;
        }
    }
}

bool ServerArchive::store_records(const RecordsToStore& records) {
    if (stores_refused_ || !ensure_open()) {
        return false;
    }
    nlohmann::json rows = nlohmann::json::array();
    for (std::size_t i = 0; i < records.texts.size(); ++i) {
        rows.push_back({records.days[i].toStdString(), std::string(records.texts[i])});
    }
    std::string rows_text;
    try {
        rows_text = rows.dump();
    } catch (const nlohmann::json::exception&) {
        return false;  // not UTF-8: the answer could not have been read either
    }
    const ReceivedAnswer& answer = records.answer;
    const qint64 fetched = answer.fetched.toMSecsSinceEpoch();
    const std::vector<QVariant> values = {
        QString::fromStdString(rows_text),
        answer.place.lat,
        answer.place.lon,
        fetched,
        answer.place.lat,
        answer.place.lon,
        archive_day_key(answer.first),
        archive_day_key(answer.last),
        fetched,
        records.covers_range ? 1 : 0,
    };
    return store(kStore, values);
}

bool ServerArchive::read_rows(Statement which, const std::vector<QVariant>& values,
                              const std::function<void(const QSqlQuery&)>& row) {
    QSqlError error;
    QSqlQuery* query = run(which, values, &error);
    if (query) {
        while (query->next()) {
            row(*query);
        }
        // A failure after some rows (a dropped connection, a time-out) counts too.
        error = query->lastError();
        query->finish();
    }
    if (query && !error.isValid()) {
        return true;
    }
    // Nothing more to say when opening failed: that was said already.
    if (error.isValid() || state_ == State::Open) {
        give_up(failure_of(error));
    }
    return false;
}

std::optional<std::optional<ServerArchive::KeptRecord>> ServerArchive::read_day(
    const ArchivePlace& place, const QString& day) {
    std::optional<KeptRecord> found;
    if (!read_rows(kDay, {place.lat, place.lon, day}, [&found](const QSqlQuery& query) {
            found = KeptRecord{query.value(0).toString().toUtf8(), query.value(1).toLongLong()};
        })) {
        return std::nullopt;
    }
    return found;
}

std::optional<ServerArchive::KeptRange> ServerArchive::read_range(const ArchivePlace& place,
                                                                  const QString& first,
                                                                  const QString& last) {
    KeptRange found;
    if (!read_rows(kRange, {place.lat, place.lon, first, last, place.lat, place.lon, first, last},
                   [&found](const QSqlQuery& query) {
                       if (query.value(0).toInt() == 0) {
                           found.covering_fetch = query.value(3).toLongLong();
                       } else {
                           found.records.push_back(KeptRecord{query.value(2).toString().toUtf8(),
                                                              query.value(3).toLongLong()});
                       }
                   })) {
        return std::nullopt;
    }
    return found;
}

std::optional<ArchiveContents> ServerArchive::contents() {
    ArchiveContents found;
    if (!read_rows(kContents, {}, [&found](const QSqlQuery& query) {
            found.places.push_back({{query.value(0).toString(), query.value(1).toString()},
                                    query.value(2).toLongLong()});
        })) {
        return std::nullopt;
    }
    return found;
}

bool ServerArchive::store_normals_text(const ArchivePlace& place, const QByteArray& body,
                                       qint64 fetched) {
    if (stores_refused_ || !ensure_open() || without_normals_) {
        return false;
    }
    const std::vector<QVariant> values = {
        place.lat, place.lon, kNormalsFirstYear, kNormalsLastYear, QString::fromUtf8(body), fetched,
    };
    return store(kStoreNormals, values);
}

std::optional<std::optional<ServerArchive::KeptRecord>> ServerArchive::read_normals(
    const ArchivePlace& place) {
    if (!ensure_open()) {
        return std::nullopt;
    }
    std::optional<KeptRecord> found;
    if (without_normals_) {
        return found;
    }
    if (!read_rows(
            kNormals, {place.lat, place.lon, kNormalsFirstYear, kNormalsLastYear},
            [&found](const QSqlQuery& query) {
                found = KeptRecord{query.value(0).toString().toUtf8(), query.value(1).toLongLong()};
            })) {
        return std::nullopt;
    }
    return found;
}

void ServerArchive::report_damage(const QString& what) {
    give_up(what);
}

}  // namespace zorva
