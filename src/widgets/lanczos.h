#pragma once

#include <QImage>
#include <QSize>

namespace zorva {

// Resamples `source` to `target` with a Lanczos filter (three lobes), widened
// when shrinking so that every source pixel contributes. Transparent images
// are filtered premultiplied, which keeps colours from bleeding out of
// transparent areas. Returns an ARGB32 premultiplied image.
QImage lanczos_resize(const QImage& source, QSize target);

}  // namespace zorva
