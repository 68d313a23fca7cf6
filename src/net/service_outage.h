#pragma once

#include <exception>

namespace zorva {

// An answer status that says the service cannot serve now rather than that
// the request was wrong: any server error, and 429 (too many requests).
bool is_outage_status(int status);

// Whether `failure` kept the weather service's answer from the program for
// reasons outside the request: no connection, a time-out, a TLS failure or
// an outage status. A body that arrived but could not be read is no outage.
bool is_service_outage(const std::exception& failure);

}  // namespace zorva
