#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/climate_normals.h"

namespace zorva {

// A place as the weather API is asked about it: the coordinate texts sent
// as "lat" and "lon".
struct ArchivePlace {
    QString lat;
    QString lon;
    bool operator==(const ArchivePlace& other) const {
        return lat == other.lat && lon == other.lon;
    }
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

// A place's climate normal as kept: the normals answer read back, and when
// it was received.
struct ArchivedNormals {
    ClimateNormals normals;
    QDateTime fetched;
};

// What an archive holds, for a person who wants to know: how many days of
// which places.
struct ArchiveContents {
    struct Place {
        ArchivePlace place;
        qint64 days = 0;
    };
    std::vector<Place> places;  // by latitude, then longitude
    qint64 days() const;
};

// Every daily record the weather API has sent, kept so that the weather and
// the reports can do without the service when it cannot be reached. Records
// are keyed by place and day and kept as the exact text received; a newer
// fetch of the same day replaces an older one, a range answer is kept whole
// or not at all, and any number of programs may store and read at once.
// Two engines keep them: a file on this computer (`SqliteArchive`) and a
// database server an office shares (`ServerArchive`); the weather source
// does not know which. The archive never stands in the way: what cannot be
// stored or read is said in one line on standard error and the action goes
// on without it.
class RecordArchive {
  public:
    virtual ~RecordArchive() = default;
    RecordArchive(const RecordArchive&) = delete;
    RecordArchive& operator=(const RecordArchive&) = delete;

    // Where the records are, for a person: a file's path, or the server's
    // user, host, port and database (never a password).
    virtual QString location() const = 0;
    // True once the archive has been given up for the rest of the run.
    virtual bool skipped() const = 0;
    // A new action (a lookup, a report, a look at the archive) begins: an
    // archive that failed during the last one may be tried once again.
    virtual void begin_action() {}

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

    // Keeps a normals answer's body whole for its place, beside the daily
    // records: the 1991–2020 normal does not change, so once kept it serves
    // every later report. A body that does not read as normals is not kept.
    bool store_normals(const ArchivePlace& place, const QByteArray& body, const QDateTime& fetched);
    // The kept normal of a place, or nothing.
    std::optional<ArchivedNormals> normals(const ArchivePlace& place);

    // Nothing when the archive cannot be read.
    virtual std::optional<ArchiveContents> contents() = 0;

  protected:
    RecordArchive() = default;

    // The records of an answer, each filed under its day ("YYYY-MM-DD").
    struct RecordsToStore {
        const ReceivedAnswer& answer;
        const std::vector<QString>& days;
        const std::vector<std::string_view>& texts;
        bool covers_range;
    };
    // A record as kept: its text and when it was fetched (milliseconds
    // since the epoch).
    struct KeptRecord {
        QByteArray text;
        qint64 fetched = 0;
    };
    struct KeptRange {
        // The latest fetch of a stored range answer spanning the range.
        std::optional<qint64> covering_fetch;
        std::vector<KeptRecord> records;  // oldest day first
    };

    // Each engine's own work. A failure is reported by the engine itself
    // and comes back as false or nothing.
    virtual bool store_records(const RecordsToStore& records) = 0;
    // Nothing on a failure; an empty inner value when the day is not kept.
    virtual std::optional<std::optional<KeptRecord>> read_day(const ArchivePlace& place,
                                                              const QString& day) = 0;
    virtual std::optional<KeptRange> read_range(const ArchivePlace& place, const QString& first,
                                                const QString& last) = 0;
    // A normals answer's body for the place and the 1991–2020 period; a
    // newer fetch replaces an older one.
    virtual bool store_normals_text(const ArchivePlace& place, const QByteArray& body,
                                    qint64 fetched) = 0;
    // Nothing on a failure; an empty inner value when none is kept.
    virtual std::optional<std::optional<KeptRecord>> read_normals(const ArchivePlace& place) = 0;
    // A kept record that is not a JSON object: the engine says so and
    // decides whether it can go on.
    virtual void report_damage(const QString& what) = 0;

  private:
    bool store(const ReceivedAnswer& answer, const std::vector<nlohmann::json>& records,
               bool covers_range);
};

// A day as the archive files it: "YYYY-MM-DD".
QString archive_day_key(QDate day);

}  // namespace zorva
