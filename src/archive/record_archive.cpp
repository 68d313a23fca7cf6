#include "archive/record_archive.h"

#include <exception>

#include "archive/json_slices.h"
#include "net/normals_answer.h"
#include "rules/coordinate_text.h"
#include "rules/record_date.h"

namespace zorva {
namespace {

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
        days.push_back(archive_day_key(*day));
    }
    return days;
}

// A kept record read back; null when the archive holds something else.
nlohmann::json parse_record(const QByteArray& text) {
    nlohmann::json record = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    return record.is_object() ? record : nlohmann::json();
}

// Kept normals read back; nothing when the text is not a normals answer.
std::optional<ClimateNormals> parse_normals(const QByteArray& text) {
    const nlohmann::json body = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    try {
        return climate_normals_from(body);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

QString archive_day_key(QDate day) {
    return day.toString(Qt::ISODate);
}

ArchivePlace archive_place(double lat, double lon) {
    return {coordinate_text(lat), coordinate_text(lon)};
}

qint64 ArchiveContents::days() const {
    qint64 total = 0;
    for (const Place& place : places) {
        total += place.days;
    }
    return total;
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
    return store_records({answer, *days, texts, covers_range});
}

std::optional<ArchivedDay> RecordArchive::day(const ArchivePlace& place, QDate day) {
    std::optional<std::optional<KeptRecord>> kept = read_day(place, archive_day_key(day));
    if (!kept || !*kept) {
        return std::nullopt;
    }
    nlohmann::json record = parse_record((*kept)->text);
    if (record.is_null()) {
        report_damage(QStringLiteral("uszkodzony zapis dnia ") + archive_day_key(day));
        return std::nullopt;
    }
    return ArchivedDay{std::move(record), QDateTime::fromMSecsSinceEpoch((*kept)->fetched)};
}

std::optional<ArchivedRange> RecordArchive::range(const ArchivePlace& place, QDate first,
                                                  QDate last) {
    if (first > last) {
        return std::nullopt;
    }
    std::optional<KeptRange> kept =
        read_range(place, archive_day_key(first), archive_day_key(last));
    if (!kept) {
        return std::nullopt;
    }
    const auto every_day = static_cast<std::size_t>(first.daysTo(last) + 1);
    if (!kept->covering_fetch && kept->records.size() < every_day) {
        return std::nullopt;
    }
    ArchivedRange found;
    found.records.reserve(kept->records.size());
    found.record_texts.reserve(kept->records.size());
    std::optional<qint64> oldest;
    for (const KeptRecord& row : kept->records) {
        nlohmann::json record = parse_record(row.text);
        if (record.is_null()) {
            report_damage(QStringLiteral("uszkodzony zapis w archiwum"));
            return std::nullopt;
        }
        found.records.push_back(std::move(record));
        found.record_texts.push_back(row.text.toStdString());
        oldest = oldest ? std::min(*oldest, row.fetched) : row.fetched;
    }
    found.fetched = QDateTime::fromMSecsSinceEpoch(oldest ? *oldest : *kept->covering_fetch);
    return found;
}

bool RecordArchive::store_normals(const ArchivePlace& place, const QByteArray& body,
                                  const QDateTime& fetched) {
    if (!parse_normals(body)) {
        return false;
    }
    return store_normals_text(place, body, fetched.toMSecsSinceEpoch());
}

std::optional<ArchivedNormals> RecordArchive::normals(const ArchivePlace& place) {
    std::optional<std::optional<KeptRecord>> kept = read_normals(place);
    if (!kept || !*kept) {
        return std::nullopt;
    }
    std::optional<ClimateNormals> normals = parse_normals((*kept)->text);
    if (!normals) {
        report_damage(QStringLiteral("uszkodzony zapis normy klimatycznej"));
        return std::nullopt;
    }
    return ArchivedNormals{*normals, QDateTime::fromMSecsSinceEpoch((*kept)->fetched)};
}

}  // namespace zorva
