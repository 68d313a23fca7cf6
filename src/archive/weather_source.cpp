/*
 * Asks the weather service for days, ranges and climate normals, with the record archive as the
 * other source. For days and ranges the service goes first: its records are handed to the archive,
 * and a failure that counts as unavailability is turned into an archived outcome carrying the
 * cause. For normals the order is reversed, so the service is asked only when the archive has
 * none. Other failures reach the caller as a status or the original exception, or for normals as a
 * phrase in `missing`.
 */
#include "archive/weather_source.h"

#include <exception>

#include "archive/json_slices.h"
#include "archive/stand_in_texts.h"
#include "net/day_answer.h"
#include "net/request_failure.h"
#include "net/weather_api.h"
#include "rules/clock.h"

namespace zorva {
namespace {

// Hands a day query's answer with records to the archive. Never fails: the
// answer stands whether or not it is kept.
void keep_day_answer(RecordArchive& archive, const HttpResponse& answer, const ArchivePlace& place,
                     QDate day) {
    try {
        const nlohmann::json body = answer.json();
        const auto data = body.find("data");
        if (data == body.end() || !data->is_array()) {
            return;
        }
        // One day is stored as a range whose first and last day are the same, with the raw body
        // beside the records parsed from it.
        archive.store_day_answer({place, day, day, answer.body, local_now()},
                                 {data->begin(), data->end()});
    } catch (const std::exception&) {
        // An answer the archive cannot take is simply not kept.
    }
}

// The exact texts of a range answer's records; should the body and the
// records read from it ever disagree, the records' own JSON stands in.
std::vector<std::string> record_texts_of(const QByteArray& body,
                                         const std::vector<nlohmann::json>& records) {
    // The slices are views into `body`, which does not outlive fetch_range, so the texts returned
    // have to be copies.
    const std::vector<std::string_view> slices = data_element_texts(
        std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
    std::vector<std::string> texts;
    // Texts and records are paired by index, so their counts must match. With 3 slices for 2
    // records the pairing would be unreliable, and all the texts come from dump() instead.
    if (slices.size() == records.size()) {
        texts.assign(slices.begin(), slices.end());
    } else {
        for (const nlohmann::json& record : records) {
            texts.push_back(record.dump());
        }
    }
    return texts;
}

}  // namespace

DayOutcome WeatherSource::fetch_day(double lat, double lon, QDate day) {
    const ArchivePlace place = archive_place(lat, lon);
    try {
        const HttpResponse answer = day_query(session_, api_host_, lat, lon, day);
        DayOutcome outcome;
        outcome.status = answer.status;
        // With 503 the archive is tried first; 404 goes straight back as a bare status without a
        // record.
        if (answer.status != 200) {
            if (const std::optional<ServiceUnavailable> reason =
                    unavailable_by_status(answer.status)) {
                if (std::optional<DayOutcome> archived = archived_day(lat, lon, day, *reason)) {
                    return *archived;
                }
            }
            return outcome;
        }
        outcome.record = first_daily_record(answer);
        // A 200 answer may hold no record for the day. It is returned with `record` empty and is
        // not kept, so it cannot later stand in as archived data.
        if (outcome.record) {
            keep_day_answer(archive_, answer, place, day);
        }
        return outcome;
    } catch (const std::exception& failure) {
        if (const std::optional<ServiceUnavailable> reason = unavailable_by_failure(failure)) {
            if (std::optional<DayOutcome> archived = archived_day(lat, lon, day, *reason)) {
                return *archived;
            }
        }
        // Rethrows the original exception with its type intact, so the caller can still tell one
        // failure from another.
        throw;
    }
}

RangeOutcome WeatherSource::fetch_range(double lat, double lon, QDate first, QDate last) {
    const ArchivePlace place = archive_place(lat, lon);
    RangeOutcome outcome;
    try {
        QByteArray body;
        outcome.records = range_query(session_, api_host_, lat, lon, first, last, &body);
        outcome.record_texts = record_texts_of(body, outcome.records);
        archive_.store_range_answer({place, first, last, body, local_now()}, outcome.records);
        return outcome;
    } catch (const std::exception& failure) {
        const std::optional<ServiceUnavailable> reason = unavailable_by_failure(failure);
        if (!reason) {
            throw;
        }
        std::optional<RangeOutcome> archived = archived_range(lat, lon, first, last, *reason);
        if (!archived) {
            throw;
        }
        return std::move(*archived);
    }
}

std::optional<DayOutcome> WeatherSource::archived_day(double lat, double lon, QDate day,
                                                      const ServiceUnavailable& reason) {
    std::optional<ArchivedDay> archived = archive_.day(archive_place(lat, lon), day);
    if (!archived) {
        return std::nullopt;
    }
    // `status` stays 0, since no service answer is behind this outcome; `archived` carries the
    // cause and the age of the data.
    DayOutcome outcome;
    outcome.record = std::move(archived->record);
    outcome.archived = ArchiveStandIn{reason, archived->fetched};
    return outcome;
}

std::optional<RangeOutcome> WeatherSource::archived_range(double lat, double lon, QDate first,
                                                          QDate last,
                                                          const ServiceUnavailable& reason) {
    std::optional<ArchivedRange> archived = archive_.range(archive_place(lat, lon), first, last);
    if (!archived) {
        return std::nullopt;
    }
    RangeOutcome outcome;
    outcome.records = std::move(archived->records);
    outcome.record_texts = std::move(archived->record_texts);
    outcome.archived = ArchiveStandIn{reason, archived->fetched};
    return outcome;
}

NormalsOutcome WeatherSource::fetch_normals(double lat, double lon,
                                            const std::optional<ServiceUnavailable>& not_asked) {
    const ArchivePlace place = archive_place(lat, lon);
    NormalsOutcome outcome;
    if (std::optional<ArchivedNormals> archived = archive_.normals(place)) {
        outcome.normals = std::move(archived->normals);
        return outcome;
    }
    // Inside a sentence: "…: brak połączenia, a archiwum jej nie ma".
    const auto missing_because = [&outcome](QString why) {
        // Needs a non-empty text, as the first character is changed in place: "Brak połączenia"
        // becomes "brak połączenia, a archiwum jej nie ma".
        why[0] = why[0].toLower();
        outcome.missing = why + QStringLiteral(", a archiwum jej nie ma");
    };
    // Tested after the archive, so a kept normal is used even when the service is not to be asked.
    if (not_asked) {
        missing_because(unavailable_cause_text(*not_asked));
        return outcome;
    }
    try {
        QByteArray body;
        ClimateNormals normals = normals_query(session_, api_host_, lat, lon, &body);
        // The service did answer here, so the phrase does not mention the archive. The empty
        // normal is not stored, and a later report asks again.
        if (!normals.has_any_month()) {
            outcome.missing = QStringLiteral("serwis pogodowy nie ma normy dla tej miejscowości");
            return outcome;
        }
        archive_.store_normals(place, body, local_now());
        outcome.normals = std::move(normals);
    } catch (const std::exception& failure) {
        // Said in a few words: the report has one line for it, and a
        // failure's own text may run to a whole address.
        const auto* refused = dynamic_cast<const RequestFailure*>(&failure);
        const std::optional<ServiceUnavailable> reason = unavailable_by_failure(failure);
        // Unavailability is tested first: 429 is a refused status too, but gets the rate-limit
        // text. A 404 falls to the second branch, and whatever remains, such as unreadable JSON,
        // to the last.
        if (reason) {
            missing_because(unavailable_cause_text(*reason));
        } else if (refused != nullptr && refused->kind() == RequestFailure::Kind::Status) {
            missing_because(QStringLiteral("serwis pogodowy odrzucił zapytanie o normę (%1)")
                                .arg(refused->status()));
        } else {
            missing_because(QStringLiteral("nieczytelna odpowiedź serwisu pogodowego o normę"));
        }
    }
    return outcome;
}

}  // namespace zorva
