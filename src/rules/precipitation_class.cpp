/*
 * Finds the class by testing the percentage against rising limits.
 */
#include "rules/precipitation_class.h"

namespace zorva {

QString precipitation_class(double percent) {
    if (percent < 25) {
        return QStringLiteral("skrajnie suchy");
    }
    // The order matters, as each test relies on the earlier ones having failed: 60 is not below 25
    // or 50, so 75 decides.
    if (percent < 50) {
        return QStringLiteral("bardzo suchy");
    }
    if (percent < 75) {
        return QStringLiteral("suchy");
    }
    if (percent < 125) {
        return QStringLiteral("normalny");
    }
    if (percent < 150) {
        return QStringLiteral("wilgotny");
    }
    if (percent < 200) {
        return QStringLiteral("bardzo wilgotny");
    }
    return QStringLiteral("skrajnie wilgotny");
}

}  // namespace zorva
