#pragma once

#include <QString>
#include <QUrl>

#include "net/http_types.h"

namespace zorva {

// The address with its query parameters written in order as name=value
// pairs joined by "&".
QUrl url_with_query(const QString& url, const QueryParams& params);

}  // namespace zorva
