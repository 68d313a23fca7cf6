#pragma once

#include <QString>
#include <vector>

namespace zorva {

// A value axis: from `low` to `high` in steps of `step`, every step a tick.
struct AxisScale {
    double low = 0;
    double high = 1;
    double step = 1;
    std::vector<double> ticks;  // low, low + step, ..., high
};

// A "nice" axis around the values from `min` to `max`: the step is 1, 2 or
// 5 times a power of ten, chosen so that at most `max_intervals` steps cover
// the values, and both ends are multiples of the step. Equal values get an
// axis one unit either side (from 0 to 1 when both are 0), so a flat series
// still has room. Values that are not finite give the axis from 0 to 1.
AxisScale nice_scale(double min, double max, int max_intervals = 6);

// A tick's text with as many decimals as the step needs, a decimal comma
// and no "-0": 2.5 with step 0.5 is "2,5", -0.0 is "0".
QString tick_text(double value, double step);

}  // namespace zorva
