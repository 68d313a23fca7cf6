#pragma once

#include <QString>

namespace zorva {

// The program's version: the window title, the footer, the About box, the
// update check and the user agent all say this one.
inline const QString CURRENT_VERSION = QStringLiteral("2.4");

}  // namespace zorva
