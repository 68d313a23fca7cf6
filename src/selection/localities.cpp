/*
 * Searches and lists the locality table in its own order.
 */
#include "selection/localities.h"

namespace zorva {

const Locality* find_locality(const QString& name) {
    for (const Locality& locality : LOKALIZACJE) {
        if (locality.name == name) {
            // Points into the constant table, so the caller must not delete it.
            return &locality;
        }
    }
    return nullptr;
}

QStringList locality_names() {
    QStringList names;
    for (const Locality& locality : LOKALIZACJE) {
        names << locality.name;
    }
    return names;
}

}  // namespace zorva
