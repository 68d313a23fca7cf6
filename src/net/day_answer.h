#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include "net/timeout_session.h"

namespace zorva {

// The first daily record of a day query's 200 answer, or nothing when the
// answer holds no records ("data" missing, null, false, 0, empty text, empty
// list or empty object). A body that is not JSON is a RequestFailure; a body
// that is not an object, or a "data" that is neither empty nor a list
// starting with an object, is another failure.
std::optional<nlohmann::json> first_daily_record(const HttpResponse& answer);

}  // namespace zorva
