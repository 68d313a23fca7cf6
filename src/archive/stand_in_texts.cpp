#include "archive/stand_in_texts.h"

namespace zorva {
namespace {

QString fetch_day(const ArchiveStandIn& stand_in) {
    return stand_in.fetched.date().toString(QStringLiteral("dd-MM-yyyy"));
}

}  // namespace

QString archived_day_status(const ArchiveStandIn& stand_in) {
    return QStringLiteral("Brak połączenia — dane z archiwum z ") + fetch_day(stand_in);
}

QString archived_report_question(const ArchiveStandIn& stand_in) {
    return QStringLiteral(
               "Brak połączenia z serwisem pogodowym. Utworzyć raport z archiwum lokalnego "
               "(dane z %1)?")
        .arg(fetch_day(stand_in));
}

}  // namespace zorva
