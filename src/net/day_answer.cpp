/*
 * Picks the first record out of a parsed weather answer. Emptiness is tested before type, so a
 * "data" that holds nothing gives no record, whatever its type, while a wrong shape throws.
 */
#include "net/day_answer.h"

#include <stdexcept>

namespace zorva {
namespace {

bool holds_nothing(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return true;
        case nlohmann::json::value_t::boolean:
            return !value.get<bool>();
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float:
            // Integers are read as double too, so 0, 0.0 and -0.0 all count as nothing.
            return value.get<double>() == 0.0;
        case nlohmann::json::value_t::string:
            return value.get_ref<const std::string&>().empty();
        case nlohmann::json::value_t::array:
        case nlohmann::json::value_t::object:
            return value.empty();
        default:
            return false;
    }
}

}  // namespace

std::optional<nlohmann::json> first_daily_record(const HttpResponse& answer) {
    const nlohmann::json body = answer.json();
    if (!body.is_object()) {
        throw std::runtime_error("odpowiedź serwisu pogodowego nie jest obiektem JSON");
    }
    const auto data = body.find("data");
    if (data == body.end() || holds_nothing(*data)) {
        return std::nullopt;
    }
    // front() needs a non-empty array: [] has already returned above, and a non-array stops at the
    // first test. Later elements go unchecked, so [{}, 5] gives {}.
    if (!data->is_array() || !data->front().is_object()) {
        throw std::runtime_error(
            "nieoczekiwana postać pola \"data\" w odpowiedzi serwisu pogodowego");
    }
    return data->front();
}

}  // namespace zorva
