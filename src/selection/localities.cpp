#include "selection/localities.h"

namespace zorva {

const std::vector<Locality>& LOKALIZACJE() {
    static const std::vector<Locality> table = {
        {QStringLiteral("Maków Mazowiecki"), 52.8661, 21.0998},
        {QStringLiteral("Różan"), 52.8806, 21.3992},
        {QStringLiteral("Krasnosielc"), 53.0333, 21.15},
        {QStringLiteral("Młynarze"), 53.033, 21.5},
        {QStringLiteral("Czerwonka"), 53.0333, 21.3333},
        {QStringLiteral("Sypniewo"), 53.0333, 21.4},
        {QStringLiteral("Karniewo"), 52.8, 21.0},
        {QStringLiteral("Płoniawy-Bramura"), 53.0167, 21.05},
        {QStringLiteral("Szelków"), 52.9333, 21.25},
        {QStringLiteral("Rzewnie"), 52.9333, 21.4833},
    };
    return table;
}

const Locality* find_locality(const QString& name) {
    for (const Locality& locality : LOKALIZACJE()) {
        if (locality.name == name) {
            return &locality;
        }
    }
    return nullptr;
}

QStringList locality_names() {
    QStringList names;
    for (const Locality& locality : LOKALIZACJE()) {
        names << locality.name;
    }
    return names;
}

}  // namespace zorva
