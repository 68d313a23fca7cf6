#pragma once

#include <QPixmap>
#include <QString>

namespace zorva {

// The program's logo from the resource folder, resampled to `width` pixels
// with its height scaled by the same factor and truncated. A null pixmap when
// there is no logo file; throws std::runtime_error when the file exists but
// cannot be read as an image. The sizes are in device-independent pixels;
// the pixmap holds `pixel_ratio` device pixels for each of them.
QPixmap load_and_resize_logo(int width, qreal pixel_ratio = 1.0);

// The same rule for any image file, for the logo and its tests.
QPixmap load_and_resize_image(const QString& path, int width, qreal pixel_ratio = 1.0);

}  // namespace zorva
