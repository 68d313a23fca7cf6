#pragma once

#include <QString>

#include "archive/service_unavailable.h"
#include "archive/weather_source.h"

namespace zorva {

// The words for why the service could not answer: "Brak połączenia",
// "Limit zapytań serwisu wyczerpany" or "Błąd serwera Meteostat (503)".
QString unavailable_cause_text(const ServiceUnavailable& reason);

// What the user is told when the archive stands in for the weather service:
// the lookup's status line and the report's question, each naming the cause
// and the day the archived data was fetched, as such: "… — dane z
// archiwum (pobrane DD-MM-YYYY)", "… (dane pobrane DD-MM-YYYY)?".
QString archived_day_status(const ArchiveStandIn& stand_in);
QString archived_report_question(const ArchiveStandIn& stand_in);

}  // namespace zorva
