#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace zorva {

struct Locality {
    QString name;
    double lat;
    double lon;
};

// The ten localities in the order every locality list shows them.
inline const std::vector<Locality> LOKALIZACJE = {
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

// The entry of that exact name, or null.
const Locality* find_locality(const QString& name);

QStringList locality_names();

// Every locality list is this many characters wide: the longest names,
// "Maków Mazowiecki" and "Płoniawy-Bramura", have 16.
constexpr int kLocalityListWidth = 16;

}  // namespace zorva
