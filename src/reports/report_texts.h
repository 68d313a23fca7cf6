#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace zorva {

// "Raport_pogodowy_{locality}_{DD-MM-YYYY}_do_{DD-MM-YYYY}.pdf"
QString report_file_name(const QString& locality, QDate from, QDate to);

// "{from} – {to}", dates as DD-MM-YYYY.
QString report_period_text(QDate from, QDate to);

// "{locality} | {from} – {to}", dates as DD-MM-YYYY.
QString report_header_text(const QString& locality, QDate from, QDate to);

// "Wygenerowano: DD-MM-YYYY, godz. HH:MM na podstawie danych z Meteostat."
QString report_footer_line1(const QDateTime& now);

}  // namespace zorva
