#include "reports/chart_page.h"

#include <QColor>
#include <algorithm>
#include <cmath>
#include <functional>

#include "reports/chart_frame.h"
#include "reports/pdf_report.h"
#include "rules/chart_series.h"

namespace zorva {
namespace {

// The value colours of the weather view: Tmin blue, Tmax red, precipitation
// green. Its orange for the mean reads at only 2:1 on white, so the line is
// a darker orange of 4.7:1.
const QColor kTmin(0, 0, 255);
const QColor kTmax(255, 0, 0);
const QColor kBand(232, 209, 232);  // blue and red mixed, light enough to sit behind lines
const QColor kMean(0xb3, 0x5c, 0x00);
const QColor kPrecipitation(0x2b, 0x7a, 0x0b);
// The climate normal: a dark indigo apart from every value colour, 11:1 on white.
const QColor kNormal(0x4b, 0x00, 0x82);
const QString kNormalName = QStringLiteral("Norma 1991–2020");
// Dashes of the normal's line and the gaps between them, in millimetres.
constexpr double kDash = 1.4;
constexpr double kDashGap = 0.9;

constexpr double kPlotLeft = 24;
constexpr double kPlotRight = 196;
// A lone day or group is drawn this wide at most, so one day is not a wall.
constexpr double kWidestMark = 6;

using Member = std::optional<double> ChartPoint::*;

struct Series {
    std::vector<ChartPoint> points;
    Grouping grouping = Grouping::Days;
    QDate first;
    qint64 days = 1;
    // The earliest and the latest day of the records themselves.
    QDate earliest;
    QDate latest;
};

Series series_of(const std::vector<nlohmann::json>& records) {
    Series series;
    std::vector<ChartPoint> days = chart_days(records);
    if (days.empty()) {
        return series;
    }
    const auto [earliest, latest] = std::minmax_element(
        days.begin(), days.end(),
        [](const ChartPoint& a, const ChartPoint& b) { return a.first < b.first; });
    series.earliest = earliest->first;
    series.latest = latest->first;
    series.grouping = grouping_for(static_cast<int>(earliest->first.daysTo(latest->first)) + 1);
    series.points = grouped(std::move(days), series.grouping);
    series.first = series.points.front().first;
    series.days = series.first.daysTo(series.points.back().last) + 1;
    return series;
}

void set_colour(PdfDocument& pdf, const QColor& colour, bool fill) {
    if (fill) {
        pdf.set_fill_color(colour.red(), colour.green(), colour.blue());
    } else {
        pdf.set_draw_color(colour.red(), colour.green(), colour.blue());
    }
}

double mark_width(const ChartFrame& frame, const ChartPoint& point, double share) {
    const double slot = frame.x_of(point.last.addDays(1)) - frame.x_of(point.first);
    return std::min(slot * share, kWidestMark);
}

double middle_x(const ChartFrame& frame, const ChartPoint& point) {
    return (frame.x_of(point.first) + frame.x_of(point.last.addDays(1))) / 2;
}

// One run of a value as a line through the middles of its points; a lone
// point as a short level stroke.
void draw_line(PdfDocument& pdf, const ChartFrame& frame, const std::vector<ChartPoint>& points,
               Member member) {
    for (const auto& [begin, end] : value_runs(points, member)) {
        std::vector<QPointF> path;
        if (end - begin == 1) {
            const ChartPoint& point = points[begin];
            const double half = mark_width(frame, point, 0.8) / 2;
            const double y = frame.y_of(*(point.*member));
            path = {{middle_x(frame, point) - half, y}, {middle_x(frame, point) + half, y}};
        } else {
            for (std::size_t i = begin; i < end; ++i) {
                path.emplace_back(middle_x(frame, points[i]), frame.y_of(*(points[i].*member)));
            }
        }
        pdf.polyline(path);
    }
}

// The band from Tmin to Tmax where a point has both.
void draw_band(PdfDocument& pdf, const ChartFrame& frame, std::vector<ChartPoint> points) {
    for (ChartPoint& point : points) {
        if (!point.tmax) {
            point.tmin.reset();
        }
    }
    set_colour(pdf, kBand, true);
    for (const auto& [begin, end] : value_runs(points, &ChartPoint::tmin)) {
        if (end - begin == 1) {
            const ChartPoint& point = points[begin];
            const double width = mark_width(frame, point, 0.8);
            const double top = frame.y_of(*point.tmax);
            pdf.rect(middle_x(frame, point) - width / 2, top, width, frame.y_of(*point.tmin) - top,
                     false, true);
            continue;
        }
        std::vector<QPointF> shape;
        for (std::size_t i = begin; i < end; ++i) {
            shape.emplace_back(middle_x(frame, points[i]), frame.y_of(*points[i].tmax));
        }
        for (std::size_t i = end; i-- > begin;) {
            shape.emplace_back(middle_x(frame, points[i]), frame.y_of(*points[i].tmin));
        }
        pdf.polygon(shape);
    }
}

void draw_dashed(PdfDocument& pdf, const std::vector<QPointF>& path) {
    if (path.size() >= 2) {
        pdf.dashed_polyline(path, kDash, kDashGap);
    }
}

// The normal's monthly means as steps across the chart: a level stretch
// over each month, a rise or fall at its end; a month without a normal
// mean breaks the line.
void draw_normal_steps(PdfDocument& pdf, const ChartFrame& frame, const ClimateNormals& normals) {
    const QDate first = frame.first;
    const QDate end = first.addDays(frame.days);  // the day after the chart
    std::vector<QPointF> path;
    for (QDate month(first.year(), first.month(), 1); month < end; month = month.addMonths(1)) {
        const std::optional<MonthNormal>& normal = normals.month(month.month());
        if (!normal || !normal->tavg) {
            draw_dashed(pdf, path);
            path.clear();
            continue;
        }
        const double y = frame.y_of(*normal->tavg);
        const double left = frame.x_of(std::max(month, first));
        const double right = frame.x_of(std::min(month.addMonths(1), end));
        // From the last month's end, the rise or fall to this one's level.
        path.emplace_back(left, y);
        path.emplace_back(right, y);
    }
    draw_dashed(pdf, path);
}

// The normal's mean of each month the chart shows.
std::vector<double> normal_means(const ChartFrame& frame, const ClimateNormals& normals) {
    std::vector<double> means;
    const QDate end = frame.first.addDays(frame.days);
    for (QDate month(frame.first.year(), frame.first.month(), 1); month < end;
         month = month.addMonths(1)) {
        const std::optional<MonthNormal>& normal = normals.month(month.month());
        if (normal && normal->tavg) {
            means.push_back(*normal->tavg);
        }
    }
    return means;
}

// The normal's total of a month group, pro-rated by the days of the month
// the records span, as the summary pro-rates a partial month.
std::optional<double> normal_total(const Series& series, const ChartPoint& month,
                                   const ClimateNormals& normals) {
    const std::optional<MonthNormal>& normal = normals.month(month.first.month());
    if (!normal || !normal->prcp) {
        return std::nullopt;
    }
    const QDate from = std::max(month.first, series.earliest);
    const QDate to = std::min(month.last, series.latest);
    const double covered = static_cast<double>(from.daysTo(to) + 1);
    return *normal->prcp * covered / month.first.daysInMonth();
}

// Which days a point stands for, and how they were gathered.
QString grouping_note(Grouping grouping, const QString& how) {
    switch (grouping) {
        case Grouping::Weeks:
            return QStringLiteral("Wartości zgrupowane: tygodnie (%1)").arg(how);
        case Grouping::Months:
            return QStringLiteral("Wartości zgrupowane: miesiące (%1)").arg(how);
        case Grouping::Days:
            break;
    }
    return QStringLiteral("Wartości dzienne");
}

void draw_title(PdfDocument& pdf, double baseline, const QString& title, const QString& note) {
    pdf.set_font(PDFReport::kFamily, QStringLiteral("B"), 11);
    pdf.set_text_color(0, 0, 0);
    pdf.text(10, baseline, title);
    pdf.set_font(PDFReport::kFamily, QString(), 7.5);
    pdf.set_text_color(90, 90, 90);
    pdf.text(pdf.page_width() - 10 - pdf.string_width(note), baseline, note);
}

// A legend entry: a short sample and its text; returns where the next one starts.
double legend_entry(PdfDocument& pdf, double x, double baseline, const QString& text,
                    const std::function<void(double x, double middle)>& sample) {
    sample(x, baseline - 1);
    pdf.set_font(PDFReport::kFamily, QString(), 7.5);
    pdf.set_text_color(60, 60, 60);
    pdf.text(x + 7, baseline, text);
    return x + 7 + pdf.string_width(text) + 6;
}

ChartFrame frame_for(const Series& series, double top, double bottom) {
    ChartFrame frame;
    frame.plot = QRectF(QPointF(kPlotLeft, top), QPointF(kPlotRight, bottom));
    frame.first = series.first;
    frame.days = std::max<qint64>(series.days, 1);
    frame.daily = series.grouping == Grouping::Days;
    return frame;
}

void draw_temperature(PdfDocument& pdf, const Series& series, const ClimateNormals* normals) {
    draw_title(pdf, 34, QStringLiteral("Temperatura [°C]"),
               grouping_note(series.grouping, QStringLiteral("Tmin najniższa, Tmax najwyższa, "
                                                             "średnia ze średnich")));
    ChartFrame frame = frame_for(series, 40, 128);
    std::vector<double> values;
    for (const ChartPoint& point : series.points) {
        for (const Member member : {&ChartPoint::tmin, &ChartPoint::tmax, &ChartPoint::tavg}) {
            if (point.*member) {
                values.push_back(*(point.*member));
            }
        }
    }
    if (values.empty()) {
        draw_chart_frame(pdf, frame, false);
        draw_no_data(pdf, frame);
        return;
    }
    // The normal's steps stay inside the plot.
    if (normals != nullptr) {
        const std::vector<double> means = normal_means(frame, *normals);
        values.insert(values.end(), means.begin(), means.end());
    }
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    frame.scale = nice_scale(*low, *high, 6);
    draw_chart_frame(pdf, frame, true);
    draw_band(pdf, frame, series.points);
    if (*low < 0 && *high > 0) {
        pdf.set_line_width(0.35);
        pdf.set_draw_color(90, 90, 90);
        pdf.line(frame.plot.left(), frame.y_of(0), frame.plot.right(), frame.y_of(0));
    }
    pdf.set_line_width(0.25);
    set_colour(pdf, kTmin, false);
    draw_line(pdf, frame, series.points, &ChartPoint::tmin);
    set_colour(pdf, kTmax, false);
    draw_line(pdf, frame, series.points, &ChartPoint::tmax);
    pdf.set_line_width(0.6);
    set_colour(pdf, kMean, false);
    draw_line(pdf, frame, series.points, &ChartPoint::tavg);
    if (normals != nullptr) {
        pdf.set_line_width(0.5);
        set_colour(pdf, kNormal, false);
        draw_normal_steps(pdf, frame, *normals);
    }

    const double legend = 142;
    double x = legend_entry(pdf, kPlotLeft, legend, QStringLiteral("Tmin–Tmax"),
                            [&](double left, double middle) {
                                set_colour(pdf, kBand, true);
                                pdf.rect(left, middle - 1.2, 5, 2.4, false, true);
                                pdf.set_line_width(0.25);
                                set_colour(pdf, kTmax, false);
                                pdf.line(left, middle - 1.2, left + 5, middle - 1.2);
                                set_colour(pdf, kTmin, false);
                                pdf.line(left, middle + 1.2, left + 5, middle + 1.2);
                            });
    x = legend_entry(pdf, x, legend, QStringLiteral("Średnia"), [&](double left, double middle) {
        pdf.set_line_width(0.6);
        set_colour(pdf, kMean, false);
        pdf.line(left, middle, left + 5, middle);
    });
    if (normals != nullptr) {
        legend_entry(pdf, x, legend, kNormalName + QStringLiteral(" (średnia miesięczna)"),
                     [&](double left, double middle) {
                         pdf.set_line_width(0.5);
                         set_colour(pdf, kNormal, false);
                         draw_dashed(pdf, {{left, middle}, {left + 5, middle}});
                     });
    }
}

void draw_precipitation(PdfDocument& pdf, const Series& series, const ClimateNormals* normals) {
    // Markers only where a bar is a month's total.
    if (series.grouping != Grouping::Months) {
        normals = nullptr;
    }
    draw_title(pdf, 160, QStringLiteral("Opad [mm]"),
               grouping_note(series.grouping, QStringLiteral("suma opadu")));
    ChartFrame frame = frame_for(series, 166, 254);
    double highest = -1;
    for (const ChartPoint& point : series.points) {
        if (point.prcp) {
            highest = std::max(highest, *point.prcp);
            if (normals != nullptr) {
                highest = std::max(highest, normal_total(series, point, *normals).value_or(0));
            }
        }
    }
    if (highest < 0) {
        draw_chart_frame(pdf, frame, false);
        draw_no_data(pdf, frame);
        return;
    }
    frame.scale = nice_scale(0, highest, 6);
    draw_chart_frame(pdf, frame, true);
    set_colour(pdf, kPrecipitation, true);
    for (const ChartPoint& point : series.points) {
        if (!point.prcp || *point.prcp <= 0) {
            continue;
        }
        const double width = mark_width(frame, point, 0.7);
        const double top = frame.y_of(*point.prcp);
        pdf.rect(middle_x(frame, point) - width / 2, top, width, frame.plot.bottom() - top, false,
                 true);
    }
    if (normals == nullptr) {
        return;
    }
    // A level stroke a little wider than its bar, also where the month was dry.
    pdf.set_line_width(0.6);
    set_colour(pdf, kNormal, false);
    for (const ChartPoint& point : series.points) {
        const std::optional<double> normal = normal_total(series, point, *normals);
        if (!point.prcp || !normal) {
            continue;
        }
        const double half = mark_width(frame, point, 0.7) / 2 + 0.5;
        const double y = frame.y_of(*normal);
        pdf.line(middle_x(frame, point) - half, y, middle_x(frame, point) + half, y);
    }
    legend_entry(pdf, kPlotLeft, 268, kNormalName + QStringLiteral(" (suma miesięczna)"),
                 [&](double left, double middle) {
                     set_colour(pdf, kPrecipitation, true);
                     pdf.rect(left + 1.5, middle - 1.2, 2, 2.4, false, true);
                     pdf.set_line_width(0.6);
                     set_colour(pdf, kNormal, false);
                     pdf.line(left + 1, middle - 0.4, left + 4, middle - 0.4);
                 });
}

}  // namespace

void add_chart_page(PdfDocument& pdf, const std::vector<nlohmann::json>& records,
                    const ClimateNormals* normals) {
    pdf.add_page();
    const Series series = series_of(records);
    draw_temperature(pdf, series, normals);
    draw_precipitation(pdf, series, normals);
    pdf.set_line_width(0.2);
    pdf.set_text_color(0, 0, 0);
    pdf.set_font(PDFReport::kFamily, QString(), 8);
}

}  // namespace zorva
