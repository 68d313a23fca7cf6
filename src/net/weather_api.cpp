/*
 * Builds the URLs, headers and parameters of the weather service's requests and sends them through
 * a TimeoutSession supplied by the caller. The probe returns while its exchange is running and the
 * day query returns the plain response, whereas the range and normals queries also parse the body
 * and throw when it has the wrong shape. Nothing is kept between calls. No query adds the API
 * headers itself, so the ones from api_headers have to be installed in the session beforehand.
 */
#include "net/weather_api.h"

#include <stdexcept>

#include "net/normals_answer.h"
#include "rules/coordinate_text.h"

namespace zorva {
namespace {

// 5 March 2024 becomes 2024-03-05; an invalid date gives an empty string.
QString api_date(QDate day) {
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

QString api_url(const QString& api_host) {
    return QStringLiteral("https://") + api_host + QStringLiteral("/point/daily");
}

QUrl api_origin(const QString& api_host) {
    return QUrl(QStringLiteral("https://") + api_host);
}

HeaderList api_headers(const Settings& settings) {
    return {{QByteArrayLiteral("X-RapidAPI-Key"), settings.api_key.toUtf8()},
            {QByteArrayLiteral("X-RapidAPI-Host"), settings.api_host.toUtf8()}};
}

QueryParams daily_query_params(double lat, double lon, QDate start, QDate end) {
    return {{QStringLiteral("lat"), coordinate_text(lat)},
            {QStringLiteral("lon"), coordinate_text(lon)},
            {QStringLiteral("start"), api_date(start)},
            {QStringLiteral("end"), api_date(end)},
            {QStringLiteral("units"), QStringLiteral("metric")}};
}

std::unique_ptr<PendingRequest> start_connection_probe(TimeoutSession& session,
                                                       const QString& api_host) {
    RequestOptions options;
    options.timeout = kConnectionProbeTimeout;
    // A redirect is already an answer from the host, which is what the probe waits for.
    options.follow_redirects = false;
    return session.start(TimeoutSession::Method::Head, QStringLiteral("https://") + api_host,
                         options);
}

HttpResponse day_query(TimeoutSession& session, const QString& api_host, double lat, double lon,
                       QDate day) {
    RequestOptions options;
    // The same day as start and end makes a range of one day.
    options.params = daily_query_params(lat, lon, day, day);
    options.timeout = kDayQueryTimeout;
    return session.get(api_url(api_host), options);
}

std::vector<nlohmann::json> range_query(TimeoutSession& session, const QString& api_host,
                                        double lat, double lon, QDate first, QDate last,
                                        QByteArray* body_text) {
    RequestOptions options;
    options.params = daily_query_params(lat, lon, first, last);
    options.timeout = kRangeQueryTimeout;
    options.raise_for_status = true;
    const HttpResponse answer = session.get(api_url(api_host), options);
    // Copied before parsing, so the caller has the body even when the JSON proves unusable. An
    // error status throws in get() above and leaves *body_text untouched.
    if (body_text != nullptr) {
        *body_text = answer.body;
    }
    const nlohmann::json body = answer.json();
    // find() returns end() for anything but an object, so without this check a bare array would
    // pass for an answer with no records.
    if (!body.is_object()) {
        throw std::runtime_error("odpowiedź serwisu pogodowego nie jest obiektem JSON");
    }
    const auto data = body.find("data");
    if (data == body.end() || data->is_null()) {
        return {};
    }
    if (!data->is_array()) {
        throw std::runtime_error("pole \"data\" w odpowiedzi serwisu pogodowego nie jest listą");
    }
    return {data->begin(), data->end()};
}

QString normals_url(const QString& api_host) {
    return QStringLiteral("https://") + api_host + QStringLiteral("/point/normals");
}

ClimateNormals normals_query(TimeoutSession& session, const QString& api_host, double lat,
                             double lon, QByteArray* body_text) {
    RequestOptions options;
    // Here start and end are plain years, not the full dates that the daily parameters carry under
    // the same names.
    options.params = {{QStringLiteral("lat"), coordinate_text(lat)},
                      {QStringLiteral("lon"), coordinate_text(lon)},
                      {QStringLiteral("start"), QString::number(kNormalsFirstYear)},
                      {QStringLiteral("end"), QString::number(kNormalsLastYear)}};
    options.timeout = kNormalsQueryTimeout;
    options.raise_for_status = true;
    const HttpResponse answer = session.get(normals_url(api_host), options);
    // Filled before the conversion below can throw, as in range_query.
    if (body_text != nullptr) {
        *body_text = answer.body;
    }
    return climate_normals_from(answer.json());
}

}  // namespace zorva
