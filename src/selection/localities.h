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
const std::vector<Locality>& LOKALIZACJE();

// The entry of that exact name, or null.
const Locality* find_locality(const QString& name);

QStringList locality_names();

// Every locality list is this many characters wide: the longest names,
// "Maków Mazowiecki" and "Płoniawy-Bramura", have 16.
constexpr int kLocalityListWidth = 16;

}  // namespace zorva
