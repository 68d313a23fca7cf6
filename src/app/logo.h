#pragma once

#include <QPixmap>
#include <QString>

namespace zorva {

// The program's logo from the resource folder, resampled to `width` pixels
// with its height scaled by the same factor and truncated. A null pixmap when
// there is no logo file; throws std::runtime_error when the file exists but
// cannot be read as an image.
QPixmap load_and_resize_logo(int width);

// The same rule for any image file, for the logo and its tests.
QPixmap load_and_resize_image(const QString& path, int width);

}  // namespace zorva
