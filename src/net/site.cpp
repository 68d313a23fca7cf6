/*
 * Builds site addresses by appending fixed paths to the given site URL, which is why it must not
 * end in a slash.
 */
#include "net/site.h"

namespace zorva {

QString LATEST_VERSION_URL(const QString& site_url) {
    return site_url + QStringLiteral("/app/version.json");
}

QString ZEST_IMG_BASE_URL(const QString& site_url) {
    return site_url + QStringLiteral("/app/zestawienia");
}

QString DOWNLOAD_URL(const QString& site_url) {
    return site_url + QStringLiteral("/app/zorva.zip");
}

QString summary_image_url(const QString& site_url, int year, const QString& month2) {
    // The year is padded to four digits, while the month is inserted as given, so the caller
    // supplies its leading zero.
    return QStringLiteral("%1/%2/%3.%4")
        .arg(ZEST_IMG_BASE_URL(site_url))
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month2, ZEST_IMG_EXT);
}

}  // namespace zorva
