/*
 * Pads with zeros to at least two characters: 7 gives "07".
 */
#include "rules/date_text.h"

namespace zorva {

QString two_digits(int number) {
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

}  // namespace zorva
