#pragma once

#include <QDate>
#include <QString>

#include "net/record_archive.h"
#include "net/timeout_session.h"

namespace zorva {

// "Brak połączenia — dane z archiwum z DD-MM-YYYY": the status shown with
// archived values, dated with the day they were fetched.
QString archived_day_status(QDate fetched_on);

// Hands a day query's answer with records to the archive. Never fails: the
// lookup has already shown the answer, and the archive only records it.
void archive_day_answer(RecordArchive& archive, const HttpResponse& answer,
                        const ArchivePlace& place, QDate day);

}  // namespace zorva
