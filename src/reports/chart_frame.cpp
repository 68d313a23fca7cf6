/*
 * Turns days and values into page millimetres and draws the axes around a plot. Y grows down the
 * page, so larger values get smaller coordinates. The drawing functions leave their font, colours
 * and line widths set on the document, so whatever is drawn next must set its own.
 */
#include "reports/chart_frame.h"

#include <algorithm>

#include "reports/pdf_report.h"
#include "rules/date_ticks.h"

namespace zorva {
namespace {

constexpr double kTickLength = 1.2;
// In points; the offset below converts it to millimetres, about 0.86.
constexpr double kLabelSize = 7;
// Baseline below the text's middle, for a DejaVu Sans face: about a third of the size.
constexpr double kMiddleToBaseline = 0.35 * kLabelSize * 25.4 / 72;

}  // namespace

// The day after the last one maps to the right edge, which lets callers find where a day ends.
double ChartFrame::x_of(QDate day) const {
    return plot.left() + static_cast<double>(first.daysTo(day)) * day_width();
}

// Needs a scale with `high` above `low`. With 0 to 20 on a plot from 40 down to 128, the value 5
// lands at 128 - 0.25 * 88 = 106.
double ChartFrame::y_of(double value) const {
    return plot.bottom() - (value - scale.low) / (scale.high - scale.low) * plot.height();
}

// The width is measured in the current font, so set that first. The text must fit between the 10
// mm margins, or the clamp's bounds would cross.
void centred_text(PdfDocument& pdf, double x, double y, const QString& text) {
    const double width = pdf.string_width(text);
    const double left = std::clamp(x - width / 2, 10.0, pdf.page_width() - 10 - width);
    pdf.text(left, y, text);
}

void draw_chart_frame(PdfDocument& pdf, const ChartFrame& frame, bool with_values) {
    pdf.set_font(PDFReport::kFamily, QString(), kLabelSize);
    pdf.set_text_color(60, 60, 60);
    if (with_values) {
        pdf.set_line_width(0.15);
        pdf.set_draw_color(225, 225, 225);
        for (const double tick : frame.scale.ticks) {
            const double y = frame.y_of(tick);
            pdf.line(frame.plot.left(), y, frame.plot.right(), y);
            const QString text = tick_text(tick, frame.scale.step);
            pdf.text(frame.plot.left() - 1.5 - pdf.string_width(text), y + kMiddleToBaseline, text);
        }
    }
    pdf.set_line_width(0.2);
    pdf.set_draw_color(150, 150, 150);
    // `days` counts both ends: 31 days from 1 May end on 31 May.
    const QDate last = frame.first.addDays(frame.days - 1);
    for (const DateTick& tick : date_ticks(frame.first, last)) {
        const double x = frame.x_of(tick.day) + (frame.daily ? frame.day_width() / 2 : 0);
        pdf.line(x, frame.plot.bottom(), x, frame.plot.bottom() + kTickLength);
        const double baseline = frame.plot.bottom() + kTickLength + 3;
        centred_text(pdf, x, baseline, tick.text);
        if (!tick.year.isEmpty()) {
            centred_text(pdf, x, baseline + 3, tick.year);
        }
    }
    // Outlined last, so the frame covers the ends of the grid lines.
    pdf.rect(frame.plot.left(), frame.plot.top(), frame.plot.width(), frame.plot.height(), true,
             false);
}

void draw_no_data(PdfDocument& pdf, const ChartFrame& frame) {
    pdf.set_font(PDFReport::kFamily, QString(), 10);
    pdf.set_text_color(110, 110, 110);
    centred_text(pdf, frame.plot.center().x(), frame.plot.center().y() + 1.2,
                 QStringLiteral("brak danych"));
}

}  // namespace zorva
