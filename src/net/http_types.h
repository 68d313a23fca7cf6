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

// Arrays and objects nested deeper than this are no answer the program
// understands; the limit keeps every recursive walk over a value shallow.
constexpr int kMaxJsonDepth = 64;

struct HttpResponse {
    int status = 0;
    QByteArray reason;
    HeaderList headers;
    QByteArray body;     // empty when the body was streamed to the caller
    QUrl url;            // the final address, after any redirects
    bool http2 = false;  // every answer of the chain came over HTTP/2

    // The body read as JSON; a body that is not JSON, or nested deeper than
    // kMaxJsonDepth, is a RequestFailure. Every value the program reads from
    // a server comes from here, so no walk over one goes deeper than that.
    nlohmann::json json() const;
};

struct RequestOptions {
    QueryParams params;  // sent in this order
    // Seconds for the connection and, separately, for each wait for data;
    // the session's default when absent.
    std::optional<double> timeout;
    // Seconds for the whole exchange, redirects included; three times the
    // time-out when absent.
    std::optional<double> deadline;
    std::optional<bool> follow_redirects;  // GET follows and HEAD does not, unless given
    bool raise_for_status = false;         // statuses 400-599 become a RequestFailure
    // When set, the body of a final answer below 400 is handed over in pieces
    // of at most TimeoutSession::kStreamChunk bytes as it arrives and is not
    // kept in the response; the bodies of error answers are dropped. An
    // exception thrown here aborts the request and reaches the caller.
    std::function<void(const QByteArray& chunk)> on_body_chunk;
    // Which of the session's pools of connections carries the request (0 up
    // to TimeoutSession::kConnectionPools - 1). The HTTP client keeps at most
    // six connections to a host in one pool; a burst of short requests can
    // spread over several.
    int connection_pool = 0;
};

}  // namespace zorva
