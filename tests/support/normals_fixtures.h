#pragma once

// The weather service's climate normals for the test world's localities, in
// the shape the service answers "/point/normals" with: twelve months, of
// which April came back with every value null and May without "prcp", and a
// sunshine the station never measured (null) throughout.

#include <string>

namespace testworld {

inline const std::string kNormals =
    R"({"meta":{"generated":"2025-03-01 10:00:00"},"data":[)"
    R"({"month":1,"tavg":-1.9,"tmin":-4.6,"tmax":1.0,"prcp":31.0,"wspd":13.0,"pres":1016.9,"tsun":null},)"
    R"({"month":2,"tavg":-1.0,"tmin":-4.2,"tmax":2.3,"prcp":28.0,"wspd":12.6,"pres":1016.4,"tsun":null},)"
    R"({"month":3,"tavg":2.6,"tmin":-1.4,"tmax":7.3,"prcp":31,"wspd":12.9,"pres":1015.0,"tsun":null},)"
    R"({"month":4,"tavg":null,"tmin":null,"tmax":null,"prcp":null,"wspd":null,"pres":null,"tsun":null},)"
    R"({"month":5,"tavg":13.4,"tmin":8.0,"tmax":19.2,"wspd":10.5,"pres":1014.8,"tsun":null},)"
    R"({"month":6,"tavg":16.7,"tmin":11.2,"tmax":22.1,"prcp":68.0,"wspd":10.0,"pres":1014.6,"tsun":null},)"
    R"({"month":7,"tavg":18.9,"tmin":13.2,"tmax":24.5,"prcp":80.0,"wspd":9.9,"pres":1015.0,"tsun":null},)"
    R"({"month":8,"tavg":18.2,"tmin":12.5,"tmax":24.0,"prcp":62.0,"wspd":9.6,"pres":1015.3,"tsun":null},)"
    R"({"month":9,"tavg":13.4,"tmin":8.4,"tmax":18.7,"prcp":50.0,"wspd":10.4,"pres":1016.5,"tsun":null},)"
    R"({"month":10,"tavg":8.2,"tmin":4.2,"tmax":12.5,"prcp":38.0,"wspd":11.5,"pres":1017.2,"tsun":null},)"
    R"({"month":11,"tavg":3.6,"tmin":1.0,"tmax":6.3,"prcp":38.0,"wspd":12.6,"pres":1016.8,"tsun":null},)"
    R"({"month":12,"tavg":-0.2,"tmin":-2.7,"tmax":2.1,"prcp":36.0,"wspd":13.1,"pres":1016.6,"tsun":null})"
    R"(]})";

// The daily answer for 20 January to 10 February 2025, a period that takes
// part of each month: January 20-25 at a mean of -1.0 °C, 26-30 at 1.0 °C,
// 31 without one, 2.0 mm each day; February 1-10 at -3.0 °C, dry but for
// 2.8 mm on the 5th.
inline std::string mixed_months() {
    std::string body = R"({"meta":{},"data":[)";
    for (int day = 20; day <= 31; ++day) {
        const char* tavg = day <= 25 ? "-1.0" : day <= 30 ? "1.0" : "null";
        body += R"({"date":"2025-01-)" + std::to_string(day) +
                R"(","tmin":-5.0,"tmax":4.0,"tavg":)" + tavg +
                R"(,"prcp":2.0,"wspd":12.0,"pres":1012.0},)";
    }
    for (int day = 1; day <= 10; ++day) {
        body += R"({"date":"2025-02-)" + std::string(day < 10 ? "0" : "") + std::to_string(day) +
                R"(","tmin":-6.0,"tmax":0.5,"tavg":-3.0,"prcp":)" + (day == 5 ? "2.8" : "0.0") +
                R"(,"wspd":9.0,"pres":1020.0})" + (day < 10 ? "," : "");
    }
    return body + "]}";
}

}  // namespace testworld
