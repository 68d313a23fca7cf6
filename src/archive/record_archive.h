#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace zorva {

// $XDG_DATA_HOME/zorva/archiwum.sqlite, normally ~/.local/share/zorva/.
QString default_archive_path();

// A place as the weather API is asked about it: the coordinate texts sent
// as "lat" and "lon".
struct ArchivePlace {
    QString lat;
    QString lon;
};
ArchivePlace archive_place(double lat, double lon);

// One successful answer of the weather API: the days asked for and the body
// as received.
struct ReceivedAnswer {
    ArchivePlace place;
    QDate first;
    QDate last;
    QByteArray body;
    QDateTime fetched;
};

struct ArchivedDay {
    nlohmann::json record;
    QDateTime fetched;
};

struct ArchivedRange {
    std::vector<nlohmann::json> records;  // oldest first
    // Each record's JSON text exactly as the service sent it.
    std::vector<std::string> record_texts;
    // The oldest fetch among the records, or that of the answer that
    // covered the range when it held none.
    QDateTime fetched;
};

// Every daily record the weather API has sent, kept in an SQLite file so
// that the weather and the reports can do without the service when it
// cannot be reached. Records are keyed by place and day and kept as the
// exact text received; a newer fetch of the same day replaces an older one.
// The file is opened on first use. The archive never stands in the way:
// when the file cannot be created, read or written (a folder that cannot be
// written, a damaged or foreign file, another program holding a lock past
// the busy wait, a full disk), it says so in one line on standard error and
// is skipped for the rest of the run. Several programs may share the file.
class RecordArchive {
  public:
    // How long a call waits for another program's write before giving up.
    static constexpr int kBusyTimeoutMs = 1000;
    static constexpr int kSchemaVersion = 1;
    // The archive's mark in the SQLite header ("ZRVA"). A file without it
    // that already holds anything belongs to another program and is left
    // byte for byte as it was, unless it is an archive from before the mark:
    // version 1 with exactly the archive's two tables and their columns,
    // which is marked and used.
    static constexpr int kApplicationId = 0x5A525641;

    explicit RecordArchive(QString path = default_archive_path());
    ~RecordArchive();
    RecordArchive(const RecordArchive&) = delete;
    RecordArchive& operator=(const RecordArchive&) = delete;

    const QString& path() const { return path_; }
    // True once the archive has been given up for this run.
    bool skipped() const { return state_ == State::Skipped; }

    // Keeps every record of a day query's answer; `records` are its "data"
    // as read from its body (empty when it had none). An answer whose
    // records are not all objects with a readable "date", or do not match
    // its body, is not kept. False when nothing was stored.
    bool store_day_answer(const ReceivedAnswer& answer, const std::vector<nlohmann::json>& records);
    // The same for a range query's answer, and remembers that the service
    // answered for the whole range, records or not.
    bool store_range_answer(const ReceivedAnswer& answer,
                            const std::vector<nlohmann::json>& records);

    std::optional<ArchivedDay> day(const ArchivePlace& place, QDate day);
    // The records of a range when the archive covers it whole: one stored
    // range answer spans it, or it holds a record for every day of it.
    std::optional<ArchivedRange> range(const ArchivePlace& place, QDate first, QDate last);

  private:
    enum class State { Closed, Open, Skipped };

    bool store(const ReceivedAnswer& answer, const std::vector<nlohmann::json>& records,
               bool covers_range);
    bool ensure_open();
    // Empty when the file is ready for use, else what is wrong with it.
    // Sets `locked` when another program's lock was in the way.
    QString set_up_file(bool* locked);
    void skip(const QString& reason);
    // After a failed set-up of a file this run created, unless another
    // program has it open.
    void remove_empty_file_left_by_set_up() const;

    QString path_;
    QString connection_;
    State state_ = State::Closed;
};

}  // namespace zorva
