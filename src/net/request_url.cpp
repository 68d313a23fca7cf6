/*
 * Builds a URL from an address and ordered query parameters; given none, it keeps the query
 * already in the address.
 */
#include "net/request_url.h"

#include <QStringList>

namespace zorva {

QUrl url_with_query(const QString& url, const QueryParams& params) {
    QUrl result(url);
    if (params.empty()) {
        return result;
    }
    QStringList pairs;
    for (const auto& [name, value] : params) {
        // Encoding each part keeps separators distinct: the value "a&b" becomes "a%26b".
        pairs << QString::fromLatin1(QUrl::toPercentEncoding(name) + '=' +
                                     QUrl::toPercentEncoding(value));
    }
    result.setQuery(pairs.join(QLatin1Char('&')), QUrl::StrictMode);
    return result;
}

}  // namespace zorva
