/*
 * Sorts out error statuses and throws for them: 399 and 600 pass, 400 and 599 throw, with the code
 * handed over beside the text.
 */
#include "net/http_status.h"

#include "net/failure_text.h"
#include "net/request_failure.h"

namespace zorva {

bool is_error_status(int status) {
    return status >= 400 && status <= 599;
}

void raise_for_status(const HttpResponse& response) {
    if (is_error_status(response.status)) {
        throw RequestFailure(RequestFailure::Kind::Status,
                             status_text(response.status, response.reason, response.url),
                             response.status);
    }
}

}  // namespace zorva
