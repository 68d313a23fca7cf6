/*
 * Joins a fixed product prefix and the program's version into bytes.
 */
#include "net/user_agent.h"

#include "rules/program_version.h"

namespace zorva {

QByteArray user_agent() {
    return QByteArrayLiteral("ZORVA/") + CURRENT_VERSION.toLatin1();
}

}  // namespace zorva
