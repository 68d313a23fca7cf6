#pragma once

#include <QString>

namespace zorva {

// Addresses on the program's web site, from SITE_URL (scheme and host, no
// trailing slash). The site is only read, and only through the session
// without API headers.
QString LATEST_VERSION_URL(const QString& site_url);  // "/app/version.json"
QString ZEST_IMG_BASE_URL(const QString& site_url);   // "/app/zestawienia"
inline const QString ZEST_IMG_EXT = QStringLiteral("png");
QString DOWNLOAD_URL(const QString& site_url);  // "/app/zorva.zip"

// The monthly summary image of a year and a two-digit month:
// ".../app/zestawienia/2021/02.png".
QString summary_image_url(const QString& site_url, int year, const QString& month2);

}  // namespace zorva
