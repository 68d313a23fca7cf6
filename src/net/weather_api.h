#pragma once

#include <QDate>
#include <QString>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "net/pending_request.h"
#include "net/timeout_session.h"
#include "rules/climate_normals.h"
#include "settings/settings.h"

namespace zorva {

// The connection probe: for its connection and for each wait for data.
constexpr double kConnectionProbeTimeout = 5;
constexpr double kDayQueryTimeout = 20;
constexpr double kRangeQueryTimeout = 30;
constexpr double kNormalsQueryTimeout = 20;

// "https://{API_HOST}/point/daily"
QString api_url(const QString& api_host);
// "https://{API_HOST}": the one origin that may see the API headers.
QUrl api_origin(const QString& api_host);
// "X-RapidAPI-Key" then "X-RapidAPI-Host".
HeaderList api_headers(const Settings& settings);

// lat, lon, start, end, units=metric: the parameters of both weather queries.
QueryParams daily_query_params(double lat, double lon, QDate start, QDate end);

// HEAD to the API host's root, 5 s, redirects not followed, sent at once;
// its result is any answer, whatever its status.
std::unique_ptr<PendingRequest> start_connection_probe(TimeoutSession& session,
                                                       const QString& api_host);

// One day for one place, 20 s; the caller judges the status itself.
HttpResponse day_query(TimeoutSession& session, const QString& api_host, double lat, double lon,
                       QDate day);

// The daily records from `first` to `last`, 30 s. Error statuses and bodies
// that are not JSON are RequestFailures; a body that is not a JSON object or
// whose "data" is not an array is another failure. No "data", or "data"
// null, gives no records. When `body_text` is given, it receives the body
// the records were read from.
std::vector<nlohmann::json> range_query(TimeoutSession& session, const QString& api_host,
                                        double lat, double lon, QDate first, QDate last,
                                        QByteArray* body_text = nullptr);

// "https://{API_HOST}/point/normals"
QString normals_url(const QString& api_host);

// The place's 1991–2020 climate normal, 20 s, on the same terms as the range
// query: error statuses and bodies that are not JSON are RequestFailures, an
// answer of another shape (normals_answer.h) is another failure. When
// `body_text` is given, it receives the body the normals were read from.
ClimateNormals normals_query(TimeoutSession& session, const QString& api_host, double lat,
                             double lon, QByteArray* body_text = nullptr);

}  // namespace zorva
