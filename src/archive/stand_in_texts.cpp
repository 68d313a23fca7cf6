#include "archive/stand_in_texts.h"

namespace zorva {
namespace {

QString fetch_day(const ArchiveStandIn& stand_in) {
    return stand_in.fetched.date().toString(QStringLiteral("dd-MM-yyyy"));
}

}  // namespace

QString unavailable_cause_text(const ServiceUnavailable& reason) {
    switch (reason.cause) {
        case UnavailableCause::RateLimit:
            return QStringLiteral("Limit zapytań serwisu wyczerpany");
        case UnavailableCause::ServerError:
            return QStringLiteral("Błąd serwera Meteostat (%1)").arg(reason.status);
        case UnavailableCause::NoKey:
            // Says where the key goes, since only the person can end this.
            return QStringLiteral("Brak klucza API (Ustawienia → Klucz API…)");
        case UnavailableCause::NoConnection:
            break;
    }
    return QStringLiteral("Brak połączenia");
}

QString archived_day_status(const ArchiveStandIn& stand_in) {
    // "pobrane": the day the archive took the data, which a bare date after
    // "z" would pass off as the day of the weather.
    return unavailable_cause_text(stand_in.reason) +
           QStringLiteral(" — dane z archiwum (pobrane %1)").arg(fetch_day(stand_in));
}

QString archived_report_question(const ArchiveStandIn& stand_in) {
    const QString cause = stand_in.reason.cause == UnavailableCause::NoConnection
                              ? QStringLiteral("Brak połączenia z serwisem pogodowym")
                              : unavailable_cause_text(stand_in.reason);
    return cause + QStringLiteral(". Utworzyć raport z archiwum lokalnego (dane pobrane %1)?")
                       .arg(fetch_day(stand_in));
}

}  // namespace zorva
