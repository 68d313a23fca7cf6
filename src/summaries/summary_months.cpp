/*
 * Turns a month into its list label and back, with the year as the last word and the month's name
 * before it.
 */
#include "summaries/summary_months.h"

#include <QRegularExpression>
#include <QStringList>
#include <stdexcept>

#include "rules/months.h"

namespace zorva {

QString month_year_label(QDate month) {
    return month_name(month.month()) + QLatin1Char(' ') +
           QStringLiteral("%1").arg(month.year(), 4, 10, QLatin1Char('0'));
}

std::pair<int, QString> parse_month_year_label(const QString& label) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList pieces = label.split(blanks, Qt::SkipEmptyParts);
    bool year_ok = false;
    // The year is taken off the end first, so what stays in `pieces` is the month's name. A blank
    // label leaves year_ok false and so ends in the throw below.
    const int year = pieces.isEmpty() ? 0 : pieces.takeLast().toInt(&year_ok);
    const std::optional<QString> month = MIESIACE_ODWROTNE(pieces.join(QLatin1Char(' ')));
    if (!year_ok || !month) {
        throw std::invalid_argument(
            QStringLiteral("nie można odczytać miesiąca z \"%1\"").arg(label).toStdString());
    }
    return {year, *month};
}

}  // namespace zorva
