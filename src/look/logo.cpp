/*
 * Turns an image file into a pixmap of a given width, keeping its proportions. The logo loader
 * only supplies the path, so both share the same results: null for an absent file, an exception
 * for one that cannot be used.
 */
#include "look/logo.h"

#include <QFileInfo>
#include <QImageReader>
#include <cmath>
#include <stdexcept>

#include "look/resource_paths.h"
#include "widgets/lanczos.h"

namespace zorva {

QPixmap load_and_resize_image(const QString& path, int width, qreal pixel_ratio) {
    if (!QFileInfo::exists(path)) {
        return {};
    }
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        throw std::runtime_error(QStringLiteral("nie można odczytać obrazu %1 (%2)")
                                     .arg(path, reader.errorString())
                                     .toStdString());
    }
    // A 300 by 100 image at width 150 gives factor 0.5 and height 50.
    const double factor = static_cast<double>(width) / image.width();
    const int height = static_cast<int>(std::trunc(image.height() * factor));
    // Truncation can reach zero: 1000 by 2 at width 100 gives 0.2, hence 0.
    if (height <= 0) {
        throw std::runtime_error(
            QStringLiteral("obraz %1 jest zbyt niski, by go przeskalować").arg(path).toStdString());
    }
    // Resampled once from the source to the screen's own pixels: a sharp
    // image at any scale, never a small one stretched.
    const QSize pixels(static_cast<int>(std::lround(width * pixel_ratio)),
                       static_cast<int>(std::lround(height * pixel_ratio)));
    QPixmap resized = QPixmap::fromImage(lanczos_resize(image, pixels));
    // Without the ratio, a pixmap made for a 2.0 screen would be laid out at twice the asked size.
    resized.setDevicePixelRatio(pixel_ratio);
    return resized;
}

QPixmap load_and_resize_logo(int width, qreal pixel_ratio) {
    return load_and_resize_image(resource_file(QStringLiteral("logo-aplikacja.png")), width,
                                 pixel_ratio);
}

}  // namespace zorva
