#pragma once

#include "net/http_types.h"

namespace zorva {

// 400-599: an answer that says the request failed, at the client or at the
// server.
bool is_error_status(int status);

// Turns an error status into a RequestFailure naming the code, its class,
// the reason phrase and the URL without its query; other statuses pass.
void raise_for_status(const HttpResponse& response);

}  // namespace zorva
