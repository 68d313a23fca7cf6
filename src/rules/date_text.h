#pragma once

#include <QString>

namespace zorva {

// "01" ... "31": a day or month number as users see it and the services
// take it, always two digits.
QString two_digits(int number);

}  // namespace zorva
