#pragma once

#include <QString>

#include "archive/weather_source.h"

namespace zorva {

// What the user is told when the archive stands in for the weather service:
// the lookup's status line and the report's question, each naming the cause
// and the day the archived data was fetched (DD-MM-YYYY).
QString archived_day_status(const ArchiveStandIn& stand_in);
QString archived_report_question(const ArchiveStandIn& stand_in);

}  // namespace zorva
