#include "app/logo.h"

#include <QFileInfo>
#include <QImageReader>
#include <cmath>
#include <stdexcept>

#include "app/lanczos.h"
#include "app/resource_paths.h"

namespace zorva {

QPixmap load_and_resize_image(const QString& path, int width) {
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
    const double factor = static_cast<double>(width) / image.width();
    const int height = static_cast<int>(std::trunc(image.height() * factor));
    if (height <= 0) {
        throw std::runtime_error(
            QStringLiteral("obraz %1 jest zbyt niski, by go przeskalować").arg(path).toStdString());
    }
    return QPixmap::fromImage(lanczos_resize(image, QSize(width, height)));
}

QPixmap load_and_resize_logo(int width) {
    return load_and_resize_image(resource_file(QStringLiteral("logo-aplikacja.png")), width);
}

}  // namespace zorva
