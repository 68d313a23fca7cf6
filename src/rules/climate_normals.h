#pragma once

#include <array>
#include <optional>

namespace zorva {

// The reference period of the climate normals the reports compare with.
constexpr int kNormalsFirstYear = 1991;
constexpr int kNormalsLastYear = 2020;

// One calendar month of a place's climate normal. A value the service gave
// as null, or did not give at all, is missing.
struct MonthNormal {
    std::optional<double> tavg;  // mean temperature, °C
    std::optional<double> tmin;  // mean daily minimum, °C
    std::optional<double> tmax;  // mean daily maximum, °C
    std::optional<double> prcp;  // monthly precipitation total, mm
    std::optional<double> wspd;  // mean wind speed, km/h
    std::optional<double> pres;  // mean air pressure, hPa
    std::optional<double> tsun;  // sunshine, minutes
    bool operator==(const MonthNormal& other) const {
        return tavg == other.tavg && tmin == other.tmin && tmax == other.tmax &&
               prcp == other.prcp && wspd == other.wspd && pres == other.pres && tsun == other.tsun;
    }
};

// A place's normal, January first; a month the answer did not hold is
// missing as a whole.
struct ClimateNormals {
    std::array<std::optional<MonthNormal>, 12> months;

    // Month 1 to 12; nothing outside that range.
    const std::optional<MonthNormal>& month(int number) const {
        static const std::optional<MonthNormal> none;
        return number >= 1 && number <= 12 ? months[static_cast<std::size_t>(number - 1)] : none;
    }
    bool has_any_month() const {
        for (const std::optional<MonthNormal>& one : months) {
            if (one) {
                return true;
            }
        }
        return false;
    }
};

}  // namespace zorva
