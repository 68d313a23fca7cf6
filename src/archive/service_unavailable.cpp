/*
 * Both functions turn a failure into an outage cause or nothing; an exception carrying an answer
 * status is judged by the same rule as a bare status.
 */
#include "archive/service_unavailable.h"

#include "net/request_failure.h"

namespace zorva {

std::optional<ServiceUnavailable> unavailable_by_status(int status) {
    if (status == 429) {
        return ServiceUnavailable{UnavailableCause::RateLimit, status};
    }
    // No upper bound: 503 and 600 both match, while 404 falls through to nothing.
    if (status >= 500) {
        return ServiceUnavailable{UnavailableCause::ServerError, status};
    }
    return std::nullopt;
}

std::optional<ServiceUnavailable> unavailable_by_failure(const std::exception& failure) {
    // The pointer cast gives null for other exception types, where a reference cast would throw.
    const auto* request = dynamic_cast<const RequestFailure*>(&failure);
    if (request == nullptr) {
        return std::nullopt;
    }
    switch (request->kind()) {
        case RequestFailure::Kind::Connection:
        case RequestFailure::Kind::Timeout:
        case RequestFailure::Kind::Tls:
            return ServiceUnavailable{UnavailableCause::NoConnection, 0};
        case RequestFailure::Kind::Status:
            return unavailable_by_status(request->status());
        default:
            return std::nullopt;
    }
}

}  // namespace zorva
