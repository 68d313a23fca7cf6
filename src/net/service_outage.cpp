/*
 * Sorts failures into outages and others by their type, kind and status, never by their message
 * text.
 */
#include "net/service_outage.h"

#include "net/request_failure.h"

namespace zorva {

bool is_outage_status(int status) {
    return status >= 500 || status == 429;
}

bool is_service_outage(const std::exception& failure) {
    const auto* request = dynamic_cast<const RequestFailure*>(&failure);
    if (request == nullptr) {
        return false;
    }
    switch (request->kind()) {
        case RequestFailure::Kind::Connection:
        case RequestFailure::Kind::Timeout:
        case RequestFailure::Kind::Tls:
            return true;
        // Only here does the status decide: 503 and 429 count as outages, 404 does not.
        case RequestFailure::Kind::Status:
            return is_outage_status(request->status());
        default:
            return false;
    }
}

}  // namespace zorva
