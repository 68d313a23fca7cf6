#pragma once

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "archive/archive_location.h"
#include "archive/record_archive.h"

class QSqlError;
class QSqlQuery;
class QVariant;

namespace zorva {

// The archive on a PostgreSQL server that several computers share, through
// Qt SQL's PostgreSQL driver. Connected on first use and kept; the tables
// are made on first use by a role that may, under a version mark of the
// program's own (table zorva_schema), and a database that holds other
// tables without the mark is never changed. A server that cannot be reached
// or fails costs one bounded attempt and one line on standard error, and is
// tried again when the next action begins; a role that may only read reads,
// and its stores are skipped after one line. Each read and each store is a
// single statement: one round trip once connected, whole or not at all.
class ServerArchive : public RecordArchive {
  public:
    // 2 adds the climate normals (table climate_normals). Tables of version
    // 1 gain it when first connected by a role that may create tables; under
    // a role that may not, the daily records serve as before and no normals
    // are kept.
    static constexpr int kSchemaVersion = 2;

    // `password` comes from the system keyring; empty leaves it to libpq
    // (~/.pgpass, PGPASSFILE, the service file) or to the setting.
    ServerArchive(ServerAddress server, QString password);
    ~ServerArchive() override;

    QString location() const override { return server_.display(); }
    bool skipped() const override { return state_ == State::Skipped; }
    void begin_action() override;
    std::optional<ArchiveContents> contents() override;

    // Why the last attempt failed, in the server's or the driver's words;
    // empty after a success.
    const QString& last_problem() const { return last_problem_; }

  protected:
    bool store_records(const RecordsToStore& records) override;
    std::optional<std::optional<KeptRecord>> read_day(const ArchivePlace& place,
                                                      const QString& day) override;
    std::optional<KeptRange> read_range(const ArchivePlace& place, const QString& first,
                                        const QString& last) override;
    bool store_normals_text(const ArchivePlace& place, const QByteArray& body,
                            qint64 fetched) override;
    std::optional<std::optional<KeptRecord>> read_normals(const ArchivePlace& place) override;
    void report_damage(const QString& what) override;

  private:
    enum class State { Closed, Open, Down, Skipped };
    enum Statement { kDay, kRange, kStore, kContents, kNormals, kStoreNormals, kStatementCount };

    bool ensure_open();
    // Empty when the tables are ready for use; else what is wrong, and
    // `for_good` when it will not change during this run.
    QString set_up_schema(bool* for_good);
    // Brings tables of an earlier version up to this one; empty when done,
    // else what is wrong.
    QString upgrade_schema(int from_version);
    // The statement, prepared once per connection; nothing on a failure,
    // with the error in `error`.
    QSqlQuery* statement(Statement which, QSqlError* error);
    // Runs the statement with `values` and gives the query to read; nothing
    // on a failure, with the error in `error` (none when opening failed,
    // which has been said already).
    QSqlQuery* run(Statement which, const std::vector<QVariant>& values, QSqlError* error);
    bool connection_lost() const;
    // Runs a storing statement, tried up to three times while the failure is
    // worth repeating; false, with one line on standard error, when it was not
    // stored (a role that may only read is said once and not asked again).
    bool store(Statement which, const std::vector<QVariant>& values);
    // Runs the statement and hands each row to `row`; false, with one line
    // on standard error, when it failed at any point.
    bool read_rows(Statement which, const std::vector<QVariant>& values,
                   const std::function<void(const QSqlQuery&)>& row);
    // Gives the server up until the next action (or, for good, for the run)
    // with one line on standard error.
    void give_up(const QString& reason, bool for_good = false);
    void close();

    ServerAddress server_;
    QString password_;
    QString connection_;
    State state_ = State::Closed;
    bool stores_refused_ = false;
    // Tables of version 1 the role could not upgrade: no normals there.
    bool without_normals_ = false;
    bool connected_this_action_ = false;
    QString last_problem_;
    std::array<std::unique_ptr<QSqlQuery>, kStatementCount> statements_;
};

}  // namespace zorva
