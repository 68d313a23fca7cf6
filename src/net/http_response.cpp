/*
 * Parses a response body under a nesting limit and reports bad syntax and excess depth as
 * RequestFailures with different texts.
 */
#include <nlohmann/json.hpp>

#include "net/failure_text.h"
#include "net/http_types.h"
#include "net/request_failure.h"

namespace zorva {

nlohmann::json HttpResponse::json() const {
    // Thrown from the parser's callback to stop at the first level too deep.
    struct TooDeep {};
    // The outermost container starts at depth 0, so with a limit of 64 the depths 0 to 63 pass and
    // the 65th level throws. Returning true keeps the value.
    const auto limit_depth = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        if ((event == nlohmann::json::parse_event_t::object_start ||
             event == nlohmann::json::parse_event_t::array_start) &&
            depth >= kMaxJsonDepth) {
            throw TooDeep{};
        }
        return true;
    };
    try {
        return nlohmann::json::parse(body.constBegin(), body.constEnd(), limit_depth);
    } catch (const TooDeep&) {
        throw RequestFailure(RequestFailure::Kind::Json, kTooDeepText);
    } catch (const nlohmann::json::exception&) {
        throw RequestFailure(RequestFailure::Kind::Json, kNotJsonText);
    }
}

}  // namespace zorva
