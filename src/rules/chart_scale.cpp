#include "rules/chart_scale.h"

#include <cmath>
#include <utility>

namespace zorva {
namespace {

double nice_step(double raw) {
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double fraction = raw / magnitude;
    // A little slack: 2.0000000001 / 1 is still a step of 2.
    for (const double nice : {1.0, 2.0, 5.0}) {
        if (fraction <= nice * (1 + 1e-9)) {
            return nice * magnitude;
        }
    }
    return 10 * magnitude;
}

// Multiples of a step come out of floating point a hair off (0.30000000004):
// snapped to the step's own precision they print and compare cleanly.
double snapped(double value, double step) {
    const double unit = std::pow(10.0, std::floor(std::log10(step)) - 3);
    const double result = std::round(value / unit) * unit;
    return result == 0 ? 0.0 : result;
}

}  // namespace

AxisScale nice_scale(double min, double max, int max_intervals) {
    AxisScale scale;
    if (!std::isfinite(min) || !std::isfinite(max) || max_intervals < 1) {
        scale.ticks = {0, 1};
        return scale;
    }
    if (min > max) {
        std::swap(min, max);
    }
    if (min == max) {
        if (min == 0) {
            max = 1;
        } else {
            min -= 1;
            max += 1;
        }
    }
    double step = nice_step((max - min) / max_intervals);
    // Rounding both ends outwards can cost one more interval than asked.
    while (std::ceil(max / step - 1e-9) - std::floor(min / step + 1e-9) > max_intervals) {
        step = nice_step(step * 1.0001);
    }
    scale.step = step;
    scale.low = snapped(std::floor(min / step + 1e-9) * step, step);
    scale.high = snapped(std::ceil(max / step - 1e-9) * step, step);
    const int count = static_cast<int>(std::lround((scale.high - scale.low) / step));
    for (int i = 0; i <= count; ++i) {
        scale.ticks.push_back(snapped(scale.low + i * step, step));
    }
    return scale;
}

QString tick_text(double value, double step) {
    int decimals = 0;
    while (decimals < 6 && std::abs(step * std::pow(10.0, decimals) -
                                    std::round(step * std::pow(10.0, decimals))) > 1e-6) {
        ++decimals;
    }
    QString text = QString::number(value, 'f', decimals);
    if (text.startsWith(QLatin1Char('-')) &&
        text.mid(1).remove(QLatin1Char('0')) == (decimals > 0 ? QStringLiteral(".") : QString())) {
        text = text.mid(1);
    }
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

}  // namespace zorva
