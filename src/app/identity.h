#pragma once

#include <QString>

namespace zorva {

// Who makes the program, as the footer and the About box say it.
inline const QString MAKER_NAME = QStringLiteral("ZORVA sp. z o.o.");
inline const QString MAKER_NOTICE = QStringLiteral("© ZORVA sp. z o.o.");
inline const QString AUTHOR_CREDIT = QStringLiteral("Zespół programistów ZORVA");

}  // namespace zorva
