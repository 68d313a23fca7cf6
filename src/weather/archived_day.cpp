/*
 * Feeds day answers into the record archive and shows an archived day in the weather view, with a
 * status that carries the date it was fetched.
 */
#include "weather/archived_day.h"

#include <exception>

#include "app/zorva_app.h"
#include "selection/clock.h"

namespace zorva {

QString archived_day_status(QDate fetched_on) {
    return QStringLiteral("Brak połączenia — dane z archiwum z ") +
           fetched_on.toString(QStringLiteral("dd-MM-yyyy"));
}

void archive_day_answer(RecordArchive& archive, const HttpResponse& answer,
                        const ArchivePlace& place, QDate day) {
    try {
        const nlohmann::json body = answer.json();
        const auto data = body.find("data");
        // find() gives end() for a body that is not an object, so such answers stop here too. An
        // empty array passes and is handed on with no records.
        if (data == body.end() || !data->is_array()) {
            return;
        }
        archive.store_day_answer({place, day, day, answer.body, local_now()},
                                 {data->begin(), data->end()});
    } catch (const std::exception&) {
        // An answer the archive cannot take is simply not kept.
    }
}

bool ZorvaApp::show_archived_day(const ArchivePlace& place, QDate day) {
    const std::optional<ArchivedDay> archived = record_archive.day(place, day);
    // False tells the caller that nothing was found and the view was left as it was.
    if (!archived) {
        return false;
    }
    show_record_values(archived->record);
    // The last argument keeps the values just written; false would put the placeholders back over
    // them.
    show_weather_outcome(archived_day_status(archived->fetched.date()), "orange", true);
    return true;
}

}  // namespace zorva
