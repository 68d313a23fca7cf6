#pragma once

#include <QDate>
#include <QRectF>
#include <QString>

#include "rules/chart_scale.h"

namespace zorva {

class PdfDocument;

// The plot area of one chart on the page, in millimetres, with its two
// axes: days from `first` over `days` days left to right, the value scale
// bottom to top. Places values and draws the frame, grid and ticks.
struct ChartFrame {
    QRectF plot;
    QDate first;
    qint64 days = 1;
    AxisScale scale;
    bool daily = true;  // date ticks at a day's middle, else at a month's start

    double x_of(QDate day) const;  // left edge of the day
    double y_of(double value) const;
    // Width of one day.
    double day_width() const { return plot.width() / static_cast<double>(days); }
};

// Grid lines, value ticks on the left, date ticks below and the frame.
// Without values, only the frame and the date ticks.
void draw_chart_frame(PdfDocument& pdf, const ChartFrame& frame, bool with_values);

// "brak danych" in the middle of the plot.
void draw_no_data(PdfDocument& pdf, const ChartFrame& frame);

// `text` with its baseline at y, its middle at x, kept between the page's
// margins.
void centred_text(PdfDocument& pdf, double x, double y, const QString& text);

}  // namespace zorva
