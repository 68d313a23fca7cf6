#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "archive/record_archive.h"
#include "archive/service_unavailable.h"

namespace zorva {

class TimeoutSession;

// The archive answering in the service's place: why the service could not,
// and when the archived data was received (the oldest fetch when several).
struct ArchiveStandIn {
    ServiceUnavailable reason;
    QDateTime fetched;
};

// What a day query came to.
struct DayOutcome {
    // The service's answer status; 0 when the archive stood in.
    int status = 0;
    // The first daily record: of a 200 answer that has one, or the archived
    // one.
    std::optional<nlohmann::json> record;
    std::optional<ArchiveStandIn> archived;
};

// What a range query came to: the records, oldest first, and whether they
// are the archive's.
struct RangeOutcome {
    std::vector<nlohmann::json> records;
    // Each record's JSON text exactly as the service sent it, for what must
    // keep numbers as they were written (1.50 is not 1.5 there).
    std::vector<std::string> record_texts;
    std::optional<ArchiveStandIn> archived;
};

// What became of a place's climate normal for a report: the normals, or
// why there are none.
struct NormalsOutcome {
    std::optional<ClimateNormals> normals;
    // When `normals` is empty: why, for a one-line note in the report.
    QString missing;
};

// The weather API with the record archive behind it: every successful answer
// is kept, and when the service cannot serve (no connection, a time-out, a
// TLS failure, 429 or 500 and above) what the archive holds stands in, with
// the cause. The views only turn the outcome into texts. Made for one action
// from the program's current session, API host and archive.
class WeatherSource {
  public:
    // Each source is a new action for the archive, unless it carries on the
    // action an earlier source began (a report's normal after its records):
    // a server that failed then is not tried again within the same action.
    enum class Action { New, Same };
    WeatherSource(TimeoutSession& session, QString api_host, RecordArchive& archive,
                  Action action = Action::New)
        : session_(session), api_host_(std::move(api_host)), archive_(archive) {
        if (action == Action::New) {
            archive_.begin_action();
        }
    }

    // One day of one place. An answer status other than 200 comes back as
    // it is unless the archive stands in. Throws the request's failure, or a
    // failure reading a 200 answer, when the archive cannot stand in.
    DayOutcome fetch_day(double lat, double lon, QDate day);

    // The days from `first` to `last` of one place. Throws the request's
    // failure, or a failure reading the answer, when the archive cannot
    // stand in for the whole range.
    RangeOutcome fetch_range(double lat, double lon, QDate first, QDate last);

    // The archive alone, for when the service is not to be asked at all:
    // what it holds of the day or of the whole range, standing in for
    // `reason`, or nothing.
    std::optional<DayOutcome> archived_day(double lat, double lon, QDate day,
                                           const ServiceUnavailable& reason);
    std::optional<RangeOutcome> archived_range(double lat, double lon, QDate first, QDate last,
                                               const ServiceUnavailable& reason);

    // The place's 1991–2020 climate normal: the archive's when it keeps one
    // (the normal does not change, so the service is asked once per place),
    // else the service's, which is then kept. When `not_asked` names why the
    // service is not to be asked (no key, or it has just failed), the archive
    // alone. Never throws: a report goes on without the comparison.
    NormalsOutcome fetch_normals(double lat, double lon,
                                 const std::optional<ServiceUnavailable>& not_asked);

  private:
    TimeoutSession& session_;
    QString api_host_;
    RecordArchive& archive_;
};

}  // namespace zorva
