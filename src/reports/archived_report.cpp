/*
 * Decides whether a failed range query can be answered from the local archive. The kind of failure
 * and the archive's coverage are checked before the question, so the user is not asked about a
 * report that cannot be made. Both early returns leave the choice at its default, `NotOffered`.
 */
#include "reports/archived_report.h"

#include "app/dialogs.h"
#include "net/service_outage.h"

namespace zorva {

QString archived_report_question(QDate fetched_on) {
    return QStringLiteral(
               "Brak połączenia z serwisem pogodowym. Utworzyć raport z archiwum lokalnego "
               "(dane z %1)?")
        .arg(fetched_on.toString(QStringLiteral("dd-MM-yyyy")));
}

ArchivedReportOffer offer_archived_report(RecordArchive& archive, QWidget* parent,
                                          const std::exception& failure, const ArchivePlace& place,
                                          QDate first, QDate last) {
    ArchivedReportOffer offer;
    if (!is_service_outage(failure)) {
        return offer;
    }
    std::optional<ArchivedRange> archived = archive.range(place, first, last);
    if (!archived) {
        return offer;
    }
    if (!ask_question(parent, QStringLiteral("Raport"),
                      archived_report_question(archived->fetched.date()))) {
        // Kept apart from `NotOffered`, so the caller can tell a refusal from an offer never made;
        // the records stay empty in both cases.
        offer.choice = ArchivedReportOffer::Choice::Declined;
        return offer;
    }
    offer.choice = ArchivedReportOffer::Choice::Accepted;
    offer.records = std::move(archived->records);
    return offer;
}

}  // namespace zorva
