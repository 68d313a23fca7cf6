#pragma once

#include <QString>
#include <QVariant>
#include <vector>

#include "archive/record_archive.h"

namespace zorva {

// $XDG_DATA_HOME/zorva/archiwum.sqlite, normally ~/.local/share/zorva/.
QString default_archive_path();

// The archive in an SQLite file on this computer, opened on first use.
// When the file cannot be created, read or written (a folder that cannot be
// written, a damaged or foreign file, another program holding a lock past
// the busy wait, a full disk), it says so in one line on standard error and
// is skipped for the rest of the run. Several programs may share the file.
class SqliteArchive : public RecordArchive {
  public:
    // How long a call waits for another program's write before giving up.
    static constexpr int kBusyTimeoutMs = 1000;
    // 2 adds the climate normals (table climate_normals); a file of
    // version 1 gains the table and the version when first opened.
    static constexpr int kSchemaVersion = 2;
    // The archive's mark in the SQLite header ("ZRVA"). A file without it
    // that already holds anything belongs to another program and is left
    // byte for byte as it was, unless it is an archive from before the mark:
    // version 1 with exactly the archive's two tables and their columns,
    // which is marked and used.
    static constexpr int kApplicationId = 0x5A525641;

    explicit SqliteArchive(QString path = default_archive_path());
    ~SqliteArchive() override;

    const QString& path() const { return path_; }
    QString location() const override { return path_; }
    bool skipped() const override { return state_ == State::Skipped; }
    std::optional<ArchiveContents> contents() override;

  protected:
    bool store_records(const RecordsToStore& records) override;
    std::optional<std::optional<KeptRecord>> read_day(const ArchivePlace& place,
                                                      const QString& day) override;
    std::optional<KeptRange> read_range(const ArchivePlace& place, const QString& first,
                                        const QString& last) override;
    bool store_normals_text(const ArchivePlace& place, const QByteArray& body,
                            qint64 fetched) override;
    std::optional<std::optional<KeptRecord>> read_normals(const ArchivePlace& place) override;
    void report_damage(const QString& what) override { skip(what); }

  private:
    enum class State { Closed, Open, Skipped };

    bool ensure_open();
    // Empty when the file is ready for use, else what is wrong with it.
    // Sets `locked` when another program's lock was in the way.
    QString set_up_file(bool* locked);
    void skip(const QString& reason);
    // The one row `select` finds for `place` (bound first) and the values
    // bound after it: none found, or nothing at all when the file failed.
    std::optional<std::optional<KeptRecord>> read_one(const QString& select,
                                                      const ArchivePlace& place,
                                                      const std::vector<QVariant>& after_place);
    // After a failed set-up of a file this run created, unless another
    // program has it open.
    void remove_empty_file_left_by_set_up() const;

    QString path_;
    QString connection_;
    State state_ = State::Closed;
};

}  // namespace zorva
