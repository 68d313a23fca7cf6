/*
 * Turns weather records into a finished page layout, then paints that layout to a PDF with plain
 * Qt calls. The two steps are separate public calls: `plan` measures every text and fixes its
 * position in millimetres, and `write` takes that plan and only scales and draws it. Both build
 * their fonts through `sized` from the shared `faces_`, and measuring uses an image set to the
 * PDF's resolution, so positions worked out in the first step still fit in the second. A
 * QGuiApplication must exist before an object is made, because the constructor loads fonts.
 */
#pragma once

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <vector>

#include "look/resource_paths.h"
#include "reports/cell_text.h"
#include "reports/report_table.h"

// The drawing floor of a weather report's table pages: what a plain
// QPdfWriter and QPainter need to draw the same logo, rectangles and texts,
// in the same faces at the same places, and write the file. Everything else
// is settled beforehand and not timed (`plan`): the cell texts, the page
// breaks and every text's position, measured with Qt's own metrics. Each
// page's rectangles are drawn together, then its texts, font by font. No
// chart page.
class QtTableBaseline {
  public:
    // One string with its final place. `face` indexes `faces_`, and `at` is where the baseline
    // begins, so centring and right alignment are already worked into it.
    struct Text {
        int face = 0;  // regular, bold, italic
        double points = 0;
        QColor colour;
        QPointF at;  // baseline start, millimetres
        QString text;
    };
    // Cells are kept in two lists by fill, so `draw` sets the brush once for each list instead of
    // once for each cell.
    struct Page {
        std::vector<QRectF> filled;  // heading cells
        std::vector<QRectF> boxes;   // other cells
        std::vector<Text> texts;
    };
    using Plan = std::vector<Page>;

    // The order here gives the face numbers used throughout: 0 regular, 1 bold, 2 italic.
    QtTableBaseline()
        : faces_{face("DejaVuSans.ttf", false, false), face("DejaVuSans-Bold.ttf", true, false),
                 face("DejaVuSans-Oblique.ttf", false, true)} {}

    Plan plan(const std::vector<nlohmann::json>& records) const {
        // Both row counts round down, so a row that would cross `kBreak` moves to the next page.
        // The first page holds fewer rows because it alone carries the column headings.
        const int first_rows = static_cast<int>(
            (kBreak - kTableTop - zorva::kReportHeaderRowHeight) / zorva::kReportRowHeight);
        const int later_rows = static_cast<int>((kBreak - kTableTop) / zorva::kReportRowHeight);
        const int count = static_cast<int>(records.size());
        // Rounds the overflow up to whole pages. With 30 rows on the first page and 32 on later
        // ones, 62 records give 1 + (32 + 31) / 32 = 2 pages, and 63 give 1 + (33 + 31) / 32 = 3.
        // No records still give one page with the headings.
        const int pages =
            1 + (count > first_rows ? (count - first_rows + later_rows - 1) / later_rows : 0);
        Plan plan;
        size_t next = 0;
        double y = kTableTop;
        for (int number = 1; number <= pages; ++number) {
            // This reference points into the plan's vector and may dangle after the next
            // `new_page`, so it is used within this pass only.
            Page& page = new_page(plan);
            y = kTableTop;
            if (number == 1) {
                double x = kTableLeft;
                for (const zorva::ReportColumn& column : zorva::kReportColumns) {
                    const QRectF box(x, y, column.width, zorva::kReportHeaderRowHeight);
                    page.filled.push_back(box);
                    centred(page, 1, 9, box, QString::fromUtf8(column.heading));
                    x += column.width;
                }
                y += zorva::kReportHeaderRowHeight;
            }
            const int rows = number == 1 ? first_rows : later_rows;
            for (int row = 0; row < rows && next < records.size(); ++row, ++next) {
                double x = kTableLeft;
                for (const zorva::ReportColumn& column : zorva::kReportColumns) {
                    const auto member = records[next].find(column.field);
                    // A missing field is handled as null, so both cases get their text from the
                    // same helper.
                    const nlohmann::json value =
                        member == records[next].end() ? nlohmann::json(nullptr) : *member;
                    const QRectF box(x, y, column.width, zorva::kReportRowHeight);
                    page.boxes.push_back(box);
                    centred(page, 0, 8, box,
                            column.field == std::string("date") ? zorva::fmt_date_ddmmyyyy(value)
                                                                : zorva::_v(value));
                    x += column.width;
                }
                y += zorva::kReportRowHeight;
            }
        }
        // `y` is now the bottom of the last row, or of the headings when there are no records.
        disclaimer(plan, y + 5);
        const QColor grey(80, 80, 80);
        // Footers come last because the disclaimer may add a page, and "Strona 1 z 3" needs the
        // final total.
        for (size_t number = 1; number <= plan.size(); ++number) {
            Page& page = plan[number - 1];
            page.texts.push_back({0, 8, grey, QPointF(11, baseline(0, 8, 285, 4)),
                                  QStringLiteral("Strona %1 z %2").arg(number).arg(plan.size())});
            right_aligned(page, 0, 8, grey, 285, 4,
                          QStringLiteral("Wygenerowano: 01-01-2026, godz. 12:00"));
            right_aligned(page, 0, 8, grey, 289, 4, QStringLiteral("Wersja aplikacji: 2.4"));
        }
        return plan;
    }

    void write(const Plan& plan, const QString& logo_path, const QString& path) const {
        const QImage logo(logo_path);
        QByteArray document;
        QBuffer buffer(&document);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // Without margins the origin is the corner of the sheet, so planned millimetres need only
        // scaling.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(kResolution);
        QPainter painter(&writer);
        for (size_t page = 0; page < plan.size(); ++page) {
            // The writer starts with its first page open; calling newPage for it too would leave a
            // blank sheet in front.
            if (page > 0) {
                writer.newPage();
            }
            draw(painter, logo, plan[page]);
        }
        // Ending the painter completes the PDF in the buffer, so it must happen before the buffer
        // is closed and its bytes are saved.
        painter.end();
        buffer.close();
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(document);
    }

  private:
    static constexpr int kResolution = 1200;
    static constexpr double kScale = kResolution / 25.4;
    static constexpr double kTableLeft = 17.5;
    static constexpr double kTableTop = 28;
    static constexpr double kBreak = 285;
    static constexpr double kRight = 199;
    static QFont face(const char* file, bool bold, bool italic) {
        const QString path =
            QDir(zorva::resource_file(QStringLiteral("fonts"))).filePath(QLatin1String(file));
        QFont font(QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(path))
                       .value(0));
        font.setBold(bold);
        font.setItalic(italic);
        // Kerning, hinting, font merging and shaping are set here once, so measured and drawn text
        // share the same settings.
        font.setKerning(false);
        font.setHintingPreference(QFont::PreferNoHinting);
        font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferNoShaping));
        return font;
    }

    QFont sized(int face, double points) const {
        QFont font = faces_[face];
        font.setPointSizeF(points);
        return font;
    }

    // Millimetres, measured at the drawing resolution.
    double width_of(int face, double points, const QString& text) const {
        QFont font = sized(face, points);
        return QFontMetricsF(font, &dummy_device()).horizontalAdvance(text) / kScale;
    }

    // Centres the span from ascent to descent within the height. With an ascent of 120 and a
    // descent of 30 device units, the baseline lies 45 units, about 0.95 mm, below the middle.
    double baseline(int face, double points, double top, double height) const {
        const QFontMetricsF metrics(sized(face, points), &dummy_device());
        return top + height / 2 + (metrics.ascent() - metrics.descent()) / 2 / kScale;
    }

    void right_aligned(Page& page, int face, double points, const QColor& colour, double top,
                       double height, const QString& text) const {
        page.texts.push_back(
            {face, points, colour,
             QPointF(kRight - width_of(face, points, text), baseline(face, points, top, height)),
             text});
    }

    // Text wider than its box is neither clipped nor wrapped; it sticks out equally on both sides.
    void centred(Page& page, int face, double points, const QRectF& box,
                 const QString& text) const {
        page.texts.push_back({face, points, Qt::black,
                              QPointF(box.center().x() - width_of(face, points, text) / 2,
                                      baseline(face, points, box.top(), box.height())),
                              text});
    }

    // The returned reference holds only until another page is added.
    Page& new_page(Plan& plan) const {
        Page& page = plan.emplace_back();
        right_aligned(page, 1, 14, Qt::black, 9, 7, QStringLiteral("Raport pogodowy"));
        right_aligned(page, 0, 10, Qt::black, 16, 6, QStringLiteral("Maków Mazowiecki | bench"));
        return page;
    }

    // Lines that do not fit above the page break go on to a new page.
    void disclaimer(Plan& plan, double top) const {
        QStringList lines;
        QString line;
        for (const QString& word : zorva::kReportDisclaimer.split(QLatin1Char(' '))) {
            const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            // A word wider than 188 mm gets a line of its own, since an empty line accepts any
            // word. Centred on 105, the middle of an A4 sheet, a full line runs from 11 to 199 mm.
            if (!line.isEmpty() && width_of(2, 8, longer) > 188) {
                lines << line;
                line = word;
            } else {
                line = longer;
            }
        }
        lines << line;
        for (const QString& text : lines) {
            // A line starting at 280 mm ends exactly on the break and stays; one starting any
            // lower moves on.
            if (top + 5 > kBreak) {
                new_page(plan);
                top = kTableTop;
            }
            plan.back().texts.push_back(
                {2, 8, QColor(90, 90, 90),
                 QPointF(105 - width_of(2, 8, text) / 2, baseline(2, 8, top, 5)), text});
            top += 5;
        }
    }

    // Text is measured for a device of the drawing resolution.
    static QPaintDevice& dummy_device() {
        // Built once and then shared. 1200 / 0.0254 rounds to 47244 dots per metre, the image's
        // way of stating 1200 dpi.
        static QImage device = [] {
            QImage image(1, 1, QImage::Format_RGB32);
            image.setDotsPerMeterX(qRound(kResolution / 0.0254));
            image.setDotsPerMeterY(qRound(kResolution / 0.0254));
            return image;
        }();
        return device;
    }

    void draw(QPainter& painter, const QImage& logo, const Page& page) const {
        const auto at = [](const QRectF& box) {
            return QRectF(box.x() * kScale, box.y() * kScale, box.width() * kScale,
                          box.height() * kScale);
        };
        if (!logo.isNull()) {
            // The logo is 65 mm wide and keeps its proportions: 1300 by 400 pixels becomes 20 mm
            // high.
            painter.drawImage(at(QRectF(10, 8, 65, 65.0 * logo.height() / logo.width())), logo);
        }
        painter.setPen(QPen(QColor(200, 200, 200), 0.2 * kScale));
        painter.drawLine(QPointF(10 * kScale, 25 * kScale), QPointF(200 * kScale, 25 * kScale));
        painter.setPen(QPen(QColor(170, 170, 170), 0.2 * kScale));
        painter.setBrush(QColor(240, 240, 240));
        for (const QRectF& box : page.filled) {
            painter.drawRect(at(box));
        }
        painter.setBrush(Qt::NoBrush);
        for (const QRectF& box : page.boxes) {
            painter.drawRect(at(box));
        }
        // These starting values match no planned text, so the first one sets both font and pen. An
        // invalid colour differs even from black; otherwise the black title would be drawn in the
        // grey of the cell borders.
        int face = -1;
        double points = 0;
        QColor colour;
        for (const Text& text : page.texts) {
            // Texts are drawn in plan order, and the font is rebuilt only when face or size
            // differs from the text before.
            if (text.face != face || text.points != points) {
                face = text.face;
                points = text.points;
                painter.setFont(sized(face, points));
            }
            if (text.colour != colour) {
                colour = text.colour;
                painter.setPen(colour);
            }
            painter.drawText(text.at * kScale, text.text);
        }
    }

    QFont faces_[3];
};
