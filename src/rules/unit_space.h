#pragma once

#include <QChar>

namespace zorva {

// Between a number and its unit ("20 s"): a space at which no line breaks,
// so a wrapped text never leaves the unit alone at the start of a line.
inline constexpr QChar UNIT_SPACE = QChar(0x00A0);

}  // namespace zorva
