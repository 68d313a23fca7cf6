// Drawing the recorded pages onto a PDF writer, shapes before the texts
// near them, and saving the result.
#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <stdexcept>

#include "files/atomic_file.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_font_names.h"

namespace zorva {
namespace {

constexpr int kResolution = 1200;
// A shape this close to a text's ink keeps its place before or after the
// text: a few pixels at any resolution a page is looked at.
constexpr double kClearance = 0.5;

std::runtime_error output_failure(const QString& text) {
    return std::runtime_error(text.toStdString());
}

// Passes the pen, brush and font on to the painter only when they change:
// QPainter tells brushes apart by identity, not by look, and the PDF engine
// writes out every change it is told of.
class PainterState {
  public:
    explicit PainterState(QPainter& painter) : painter_(painter) {}

    void set_pen(const QPen& pen) {
        // The flag lets the first pen through even if it equals a default QPen; otherwise the
        // painter would never be told of it.
        if (!pen_set_ || pen != pen_) {
            painter_.setPen(pen);
            pen_ = pen;
            pen_set_ = true;
        }
    }

    void set_brush(const QBrush& brush) {
        if (!brush_set_ || brush != brush_) {
            painter_.setBrush(brush);
            brush_ = brush;
            brush_set_ = true;
        }
    }

    // Rows of cells share a font: `make` is asked for one only at a change.
    template <typename MakeFont>
    void set_font(const QString& key, double size, MakeFont make) {
        // The comparison comes before the font is built, so a run of texts with the same key and
        // size costs no font construction.
        if (key != font_key_ || size != font_size_) {
            painter_.setFont(make());
            font_key_ = key;
            font_size_ = size;
        }
    }

  private:
    // The painter has to outlive this object, and its pen, brush and font must be set only through
    // here, or the remembered values no longer match it.
    QPainter& painter_;
    QPen pen_;
    bool pen_set_ = false;
    QBrush brush_;
    bool brush_set_ = false;
    QString font_key_;
    double font_size_ = 0;
};

}  // namespace

// Gives the box in millimetres that drawing_order compares. `text` is passed separately because
// the page-count alias has already been replaced in it, which changes its width. The boxes have to
// agree with what draw_pages paints for the same kind, so a change to one needs a matching change
// to the other.
PageMark PdfDocument::mark_of(const Op& op, const QString& text) const {
    const double half_line = op.line_width / 2;
    const auto around = [](const std::vector<QPointF>& points) {
        QRectF box;
        if (!points.empty()) {
            // Starting from the first point matters: a default box lies at (0, 0) and would
            // stretch the result to the page's corner.
            box = QRectF(points.front(), points.front());
        }
        for (const QPointF& point : points) {
            box.setLeft(std::min(box.left(), point.x()));
            box.setRight(std::max(box.right(), point.x()));
            box.setTop(std::min(box.top(), point.y()));
            box.setBottom(std::max(box.bottom(), point.y()));
        }
        return box;
    };
    PageMark mark;
    switch (op.kind) {
        case Op::Kind::Text: {
            // Set before the ink is looked at, so a blank text still counts as a text, with an
            // empty box that never holds up a shape.
            mark.text = true;
            const QRectF ink = faces_.at(op.font_key).metrics.measure(text).ink;
            if (!ink.isEmpty()) {
                // The metrics are taken at kMetricPixels, which stand for one font size: ink half
                // of kMetricPixels wide covers 5 points at size 10, then converted to millimetres.
                const double scale = op.font_size * kMillimetresPerPoint / kMetricPixels;
                mark.box = QRectF(op.x + ink.x() * scale, op.y + ink.y() * scale,
                                  ink.width() * scale, ink.height() * scale);
            }
            break;
        }
        // A line keeps its end point in w and h, not a size. It may run left or up, hence
        // normalized: from (50, 20) to (10, 20) at width 0.4 the box spans 9.8 to 50.2 across and
        // 19.8 to 20.2 down.
        case Op::Kind::Line:
            mark.box = QRectF(QPointF(op.x, op.y), QPointF(op.w, op.h))
                           .normalized()
                           .adjusted(-half_line, -half_line, half_line, half_line);
            break;
        case Op::Kind::Rect:
            mark.box = QRectF(op.x, op.y, op.w, op.h).normalized();
            // Without a valid colour the rectangle is drawn with no pen, so nothing is painted
            // outside its sides.
            if (op.colour.isValid()) {
                mark.box.adjust(-half_line, -half_line, half_line, half_line);
            }
            break;
        // Polygons are filled without an outline, so the points alone bound them.
        case Op::Kind::Polygon:
            mark.box = around(op.points);
            break;
        case Op::Kind::Polyline:
            // Round joins and caps reach no further than half the line width, so this margin also
            // holds at sharp corners.
            mark.box = around(op.points).adjusted(-half_line, -half_line, half_line, half_line);
            break;
        case Op::Kind::Image:
            mark.box = QRectF(op.x, op.y, op.w, op.h).normalized();
            break;
    }
    return mark;
}

// Builds the whole PDF in memory, because the font tags and the document properties are worked
// into the finished bytes. The file is written as the last step, so a painter failure throws
// before `path` is touched.
void PdfDocument::draw_pages(const QString& path) const {
    QByteArray document;
    QBuffer buffer(&document);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(kResolution);
    // There are 25.4 mm to the inch, so one millimetre is about 47.24 device units and A4's 210 mm
    // come to about 9921.
    const double scale = kResolution / 25.4;
    const auto at = [scale](double x, double y) { return QPointF(x * scale, y * scale); };
    // The pages are all recorded before drawing starts, so the total is known when the first page
    // needs it.
    const QString total = QString::number(pages_.size());

    QPainter painter(&writer);
    if (!painter.isActive()) {
        throw output_failure(QStringLiteral("nie można rozpocząć zapisu PDF do %1").arg(path));
    }
    // One state serves the whole document, so a pen or font carried over a page break is not set
    // again.
    PainterState state(painter);
    for (size_t index = 0; index < pages_.size(); ++index) {
        // The writer opens with its first page in place; a call before page 0 would leave a blank
        // sheet in front.
        if (index > 0) {
            writer.newPage();
        }
        const Page& page = pages_[index];
        // Runs parallel to the page's marks, with empty strings for shapes, so that an index from
        // drawing_order fits both.
        std::vector<QString> texts(page.size());
        std::vector<PageMark> marks;
        marks.reserve(page.size());
        for (size_t mark = 0; mark < page.size(); ++mark) {
            if (page[mark].kind == Op::Kind::Text) {
                texts[mark] = page[mark].text;
                // Replacing an empty alias would put the total between all the characters.
                if (!nb_alias_.isEmpty()) {
                    texts[mark].replace(nb_alias_, total);
                }
            }
            // Measured after the replacement, so the box fits the text that is really drawn.
            marks.push_back(mark_of(page[mark], texts[mark]));
        }
        for (const size_t next : drawing_order(marks, kClearance)) {
            const Op& op = page[next];
            switch (op.kind) {
                case Op::Kind::Text:
                    state.set_font(op.font_key, op.font_size, [&] {
                        return drawing_font(faces_.at(op.font_key), op.font_size);
                    });
                    state.set_pen(QPen(op.colour));
                    painter.drawText(at(op.x, op.y), texts[next]);
                    break;
                case Op::Kind::Line:
                    // Flat caps end the stroke exactly at the two points, so lines do not stick
                    // out past the corners they meet at.
                    state.set_pen(
                        QPen(op.colour, op.line_width * scale, Qt::SolidLine, Qt::FlatCap));
                    painter.drawLine(at(op.x, op.y), at(op.w, op.h));
                    break;
                case Op::Kind::Rect:
                    state.set_pen(op.colour.isValid() ? QPen(op.colour, op.line_width * scale)
                                                      : QPen(Qt::NoPen));
                    // An absent fill has to be set as NoBrush, or the brush of the shape before
                    // would fill this rectangle.
                    state.set_brush(op.fill.isValid() ? QBrush(op.fill) : QBrush(Qt::NoBrush));
                    painter.drawRect(QRectF(at(op.x, op.y), at(op.x + op.w, op.y + op.h)));
                    break;
                case Op::Kind::Polygon: {
                    QPolygonF shape;
                    for (const QPointF& point : op.points) {
                        shape << at(point.x(), point.y());
                    }
                    state.set_pen(QPen(Qt::NoPen));
                    state.set_brush(QBrush(op.fill));
                    painter.drawPolygon(shape);
                    break;
                }
                case Op::Kind::Polyline: {
                    QPolygonF path;
                    for (const QPointF& point : op.points) {
                        path << at(point.x(), point.y());
                    }
                    QPen pen(op.colour, op.line_width * scale, Qt::SolidLine, Qt::RoundCap,
                             Qt::RoundJoin);
                    // Flat caps keep the dashes at their given length, as round ones would run
                    // into the gaps. Dashes of 3 and 1.5 mm on a 0.5 mm line become 6 and 3 pen
                    // widths. Both entries are read, so a pattern needs two, and a zero width is
                    // kept out of the division.
                    if (!op.dashes.empty() && op.line_width > 0) {
                        // Qt counts a dash pattern in pen widths.
                        pen.setCapStyle(Qt::FlatCap);
                        pen.setDashPattern(
                            {op.dashes[0] / op.line_width, op.dashes[1] / op.line_width});
                    }
                    state.set_pen(pen);
                    painter.drawPolyline(path);
                    break;
                }
                case Op::Kind::Image:
                    painter.drawImage(QRectF(at(op.x, op.y), at(op.x + op.w, op.y + op.h)),
                                      images_[static_cast<size_t>(op.image)]);
                    break;
            }
        }
    }
    // Ending the painter makes the writer put out the fonts, the cross-reference table and the
    // trailer, so `document` is complete only after this.
    if (!painter.end()) {
        throw output_failure(QStringLiteral("nie można dokończyć zapisu PDF do %1").arg(path));
    }
    buffer.close();
    // The tags must go in before the properties: tagging rewrites the table the final startxref
    // points to, and after an appended update that would be the update's short section, not the
    // main table.
    const QByteArray tagged = tag_subset_font_names(document);
    write_file_safely(
        path, properties_.is_empty() ? tagged : with_document_properties(tagged, properties_));
}

}  // namespace zorva
