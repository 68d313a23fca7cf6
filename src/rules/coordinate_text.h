#pragma once

#include <QString>

namespace zorva {

// The shortest decimal text that reads back as the same double, always with
// a decimal point and a digit after it: 21.0998, 52.8, 21.0 (never "21").
// Any finite value has such a text; NaN and infinities throw
// std::invalid_argument.
QString coordinate_text(double degrees);

}  // namespace zorva
