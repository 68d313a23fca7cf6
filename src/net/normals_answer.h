#pragma once

#include <nlohmann/json.hpp>

#include "rules/climate_normals.h"

namespace zorva {

// The climate normals in a normals answer's body, read as strictly as a
// daily answer: "data" is a list of objects, each naming its "month" as a
// whole number from 1 to 12 at most once; each of "tavg", "tmin", "tmax",
// "prcp", "wspd", "pres" and "tsun" is a number, or null or missing, which
// leaves it missing. A month the list does not hold is missing; "data"
// missing or null holds none. Any other shape throws std::runtime_error.
ClimateNormals climate_normals_from(const nlohmann::json& body);

}  // namespace zorva
