/*
 * Resizes an image in two passes, first along the rows and then along the columns. The pixels are
 * held as doubles, four channels each, and are rounded to bytes only after the second pass. Each
 * pass works out its weights once per output position and uses them for every line. Between the
 * passes the picture has the target's width but still the source's height, so the sizes given to
 * the second pass must match that.
 */
#include "widgets/lanczos.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zorva {
namespace {

constexpr double kLobes = 3.0;
constexpr double kPi = 3.14159265358979323846;

double sinc(double x) {
    // The limit of the quotient at zero, where the division itself would give NaN.
    if (x == 0.0) {
        return 1.0;
    }
    return std::sin(kPi * x) / (kPi * x);
}

double lanczos(double x) {
    return std::abs(x) < kLobes ? sinc(x) * sinc(x / kLobes) : 0.0;
}

// For each output position: the first source index and the normalised
// weights of the source samples that contribute to it.
struct Taps {
    int first = 0;
    std::vector<double> weights;
};

std::vector<Taps> taps_for(int source_size, int target_size) {
    const double scale = static_cast<double>(source_size) / target_size;
    // Enlarging keeps the filter at its own width. Shrinking 400 to 100 gives a scale of 4, so the
    // filter reaches 12 source pixels to each side.
    const double widen = std::max(scale, 1.0);
    const double support = kLobes * widen;
    std::vector<Taps> all(static_cast<size_t>(target_size));
    for (int out = 0; out < target_size; ++out) {
        // Pixel centres lie at half positions: shrinking 4 to 2, output 0 is centred at 0.5 * 2 =
        // 1.0, midway between source centres 0.5 and 1.5.
        const double centre = (out + 0.5) * scale;
        // The range is rounded outwards and cut at the image's edges; a sample beyond the filter's
        // reach gets weight 0.
        const int first = std::max(0, static_cast<int>(std::floor(centre - support)));
        const int last = std::min(source_size - 1, static_cast<int>(std::ceil(centre + support)));
        Taps& taps = all[static_cast<size_t>(out)];
        taps.first = first;
        double total = 0.0;
        for (int in = first; in <= last; ++in) {
            const double weight = lanczos((in + 0.5 - centre) / widen);
            taps.weights.push_back(weight);
            total += weight;
        }
        // Weights that add up to 1 keep a flat area at its value, also at the edges, where part of
        // the filter is cut off.
        if (total != 0.0) {
            for (double& weight : taps.weights) {
                weight /= total;
            }
        }
    }
    return all;
}

using Pixels = std::vector<double>;  // four channels per pixel: b, g, r, a

// The image must have 32-bit pixels, as its lines are read as QRgb. lanczos_resize reads the
// channels back in the order stored here.
Pixels to_pixels(const QImage& image) {
    Pixels pixels(static_cast<size_t>(image.width()) * image.height() * 4);
    size_t at = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            pixels[at++] = qBlue(line[x]);
            pixels[at++] = qGreen(line[x]);
            pixels[at++] = qRed(line[x]);
            pixels[at++] = qAlpha(line[x]);
        }
    }
    return pixels;
}

// Filters along one axis: `count` lines (rows when along_x, else columns) of
// `in_length` samples each become lines of `out_length` samples.
Pixels filter_axis(const Pixels& in, int in_length, int out_length, int count, bool along_x) {
    const std::vector<Taps> all = taps_for(in_length, out_length);
    const int in_width = along_x ? in_length : count;
    const int out_width = along_x ? out_length : count;
    const int out_height = along_x ? count : out_length;
    Pixels out(static_cast<size_t>(out_width) * out_height * 4, 0.0);
    for (int line = 0; line < count; ++line) {
        for (int pos = 0; pos < out_length; ++pos) {
            const Taps& taps = all[static_cast<size_t>(pos)];
            double sum[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < taps.weights.size(); ++k) {
                const int src = taps.first + static_cast<int>(k);
                const int sx = along_x ? src : line;
                const int sy = along_x ? line : src;
                // Both passes store the picture row by row; only the roles of line and position
                // swap.
                const size_t at = (static_cast<size_t>(sy) * in_width + sx) * 4;
                for (int c = 0; c < 4; ++c) {
                    sum[c] += in[at + c] * taps.weights[k];
                }
            }
            const int ox = along_x ? pos : line;
            const int oy = along_x ? line : pos;
            const size_t at = (static_cast<size_t>(oy) * out_width + ox) * 4;
            for (int c = 0; c < 4; ++c) {
                out[at + c] = sum[c];
            }
        }
    }
    return out;
}

int to_byte(double value) {
    // The filter's negative lobes can carry a sum below 0 or above 255, so the clamp is needed.
    return static_cast<int>(std::lround(std::clamp(value, 0.0, 255.0)));
}

}  // namespace

QImage lanczos_resize(const QImage& source, QSize target) {
    // The weights divide by the target size, so an empty target ends here with a null image.
    if (source.isNull() || target.width() <= 0 || target.height() <= 0) {
        return {};
    }
    const QImage premultiplied = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const Pixels wide = filter_axis(to_pixels(premultiplied), premultiplied.width(), target.width(),
                                    premultiplied.height(), true);
    const Pixels done =
        filter_axis(wide, premultiplied.height(), target.height(), target.width(), false);

    QImage result(target, QImage::Format_ARGB32_Premultiplied);
    size_t at = 0;
    for (int y = 0; y < target.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < target.width(); ++x) {
            const int alpha = to_byte(done[at + 3]);
            // Ringing can push a colour channel past its alpha; premultiplied
            // pixels must never hold more colour than coverage.
            const int b = std::min(to_byte(done[at]), alpha);
            const int g = std::min(to_byte(done[at + 1]), alpha);
            const int r = std::min(to_byte(done[at + 2]), alpha);
            line[x] = qRgba(r, g, b, alpha);
            at += 4;
        }
    }
    return result;
}

}  // namespace zorva
