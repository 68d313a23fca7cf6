#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

namespace zorva {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;
using QueryParams = std::vector<std::pair<QString, QString>>;

enum class HttpMethod { Head, Get };

struct HttpResponse {
    int status = 0;
    QByteArray reason;
    HeaderList headers;
    QByteArray body;  // empty when the body was streamed to the caller
    QUrl url;         // the final address, after any redirects

    // The body read as JSON; a body that is not JSON is a RequestFailure.
    nlohmann::json json() const;
};

struct RequestOptions {
    QueryParams params;                    // sent in this order
    std::optional<double> timeout;         // seconds; the session's default when absent
    std::optional<bool> follow_redirects;  // GET follows and HEAD does not, unless given
    bool raise_for_status = false;         // statuses 400-599 become a RequestFailure
    // When set, the body of a final answer below 400 is handed over in pieces
    // of at most TimeoutSession::kStreamChunk bytes as it arrives and is not
    // kept in the response; the bodies of error answers are dropped. An
    // exception thrown here aborts the request and reaches the caller.
    std::function<void(const QByteArray& chunk)> on_body_chunk;
};

}  // namespace zorva
