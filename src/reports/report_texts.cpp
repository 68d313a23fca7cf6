/*
 * Builds the report's texts from a locality and dates, with each date formatted by one shared
 * helper and the header reusing the period text.
 */
#include "reports/report_texts.h"

namespace zorva {
namespace {

QString ddmmyyyy(QDate date) {
    return date.toString(QStringLiteral("dd-MM-yyyy"));
}

}  // namespace

QString report_file_name(const QString& locality, QDate from, QDate to) {
    // The three-argument arg() fills all places in one pass, so a locality that itself contains
    // "%2" stays as it is.
    return QStringLiteral("Raport_pogodowy_%1_%2_do_%3.pdf")
        .arg(locality, ddmmyyyy(from), ddmmyyyy(to));
}

QString report_period_text(QDate from, QDate to) {
    return QStringLiteral("%1 – %2").arg(ddmmyyyy(from), ddmmyyyy(to));
}

QString report_header_text(const QString& locality, QDate from, QDate to) {
    return locality + QStringLiteral(" | ") + report_period_text(from, to);
}

QString report_footer_line1(const QDateTime& now) {
    return QStringLiteral("Wygenerowano: %1, godz. %2 na podstawie danych z Meteostat.")
        .arg(ddmmyyyy(now.date()), now.time().toString(QStringLiteral("HH:mm")));
}

}  // namespace zorva
