#pragma once

#include <exception>
#include <optional>

namespace zorva {

// Why the weather service gave no answer for reasons outside the request,
// so that the archive may stand in for it.
enum class UnavailableCause {
    NoConnection,  // no connection, a time-out or a TLS failure
    RateLimit,     // 429: too many requests for the key's plan
    ServerError,   // any status of 500 and above
    NoKey,         // the program has no API key, so the service is not asked
};

struct ServiceUnavailable {
    UnavailableCause cause = UnavailableCause::NoConnection;
    int status = 0;  // the answer's status, 0 when none arrived
};

// The cause an answer status names, or nothing when the status says the
// request itself was wrong (or is no error at all).
std::optional<ServiceUnavailable> unavailable_by_status(int status);

// The cause a failed request names, or nothing when the failure is no
// outage: a body that arrived but could not be read, a redirect loop, an
// address that is not one, or any failure other than a request's.
std::optional<ServiceUnavailable> unavailable_by_failure(const std::exception& failure);

}  // namespace zorva
