/*
 * Turns the JSON body of a normals answer into twelve optional month slots. Missing or null data
 * leaves slots or values empty, while a wrong shape throws, so a caller never receives a partly
 * read result.
 */
#include "net/normals_answer.h"

#include <cmath>
#include <stdexcept>

namespace zorva {
namespace {

[[noreturn]] void unexpected(const char* what) {
    throw std::runtime_error(std::string("nieoczekiwana postać normy klimatycznej: ") + what);
}

// Missing and null both give nullopt, but a value of another type, such as a number written as a
// string, throws with the key in the message.
std::optional<double> value_of(const nlohmann::json& month, const char* key) {
    const auto member = month.find(key);
    if (member == month.end() || member->is_null()) {
        return std::nullopt;
    }
    if (!member->is_number() || !std::isfinite(member->get<double>())) {
        unexpected(key);
    }
    return member->get<double>();
}

}  // namespace

ClimateNormals climate_normals_from(const nlohmann::json& body) {
    if (!body.is_object()) {
        throw std::runtime_error("odpowiedź serwisu pogodowego nie jest obiektem JSON");
    }
    ClimateNormals normals;
    const auto data = body.find("data");
    if (data == body.end() || data->is_null()) {
        return normals;
    }
    if (!data->is_array()) {
        unexpected("\"data\" nie jest listą");
    }
    for (const nlohmann::json& month : *data) {
        if (!month.is_object()) {
            unexpected("miesiąc nie jest obiektem");
        }
        const auto number = month.find("month");
        if (number == month.end() || !number->is_number_integer()) {
            unexpected("brak numeru miesiąca");
        }
        // An unsigned number too large for the signed type wraps to a negative one, so the range
        // check below rejects it as well.
        const auto index = number->get<std::int64_t>();
        if (index < 1 || index > 12) {
            unexpected("numer miesiąca spoza 1–12");
        }
        // A reference into the result, so the assignment below fills the month itself: month 1
        // goes to index 0 and month 12 to index 11.
        std::optional<MonthNormal>& slot = normals.months[static_cast<std::size_t>(index - 1)];
        // The slot is engaged even when all seven values are missing, so a repeated month is
        // noticed in that case too.
        if (slot) {
            unexpected("miesiąc podany dwa razy");
        }
        slot =
            MonthNormal{value_of(month, "tavg"), value_of(month, "tmin"), value_of(month, "tmax"),
                        value_of(month, "prcp"), value_of(month, "wspd"), value_of(month, "pres"),
                        value_of(month, "tsun")};
    }
    return normals;
}

}  // namespace zorva
