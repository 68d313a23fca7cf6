#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QString>
#include <map>
#include <vector>

#include "pdf/pdf_draw_order.h"
#include "pdf/pdf_properties.h"
#include "pdf/pdf_text_metrics.h"

namespace zorva {

// A small PDF writer in the manner of the classic single-file PDF libraries:
// one current position in millimetres, one-line and wrapped cells, lines,
// images, per-page header and footer hooks, automatic page breaks and a
// total-page placeholder. Pages are composed in memory and drawn through
// QPdfWriter only when the document is written, so the page count is known
// by then; each page's shapes are drawn before its texts wherever that
// looks the same (`drawing_order`). Text is measured with the advances of
// the very font file that is embedded, so what is measured is what is drawn.
class PdfDocument {
  public:
    enum class Align { Left, Center, Right };
    // Where the position goes after a one-line cell.
    enum class Next { Right, Below };

    // A4 portrait in millimetres, margins 10/10/10, inner cell margin 1,
    // lines 0.2 wide, automatic page break 20 mm above the bottom edge.
    PdfDocument();
    virtual ~PdfDocument() = default;
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    double page_width() const { return page_width_; }
    void set_margins(double left, double top, double right);
    void set_cell_margin(double margin) { cell_margin_ = margin; }
    void set_line_width(double width) { line_width_ = width; }
    void set_auto_page_break(bool on, double bottom_margin);
    // Text standing for the number of pages, replaced when the document is written.
    void alias_nb_pages(const QString& alias) { nb_alias_ = alias; }
    // Title, author and the like, written into the document's information.
    void set_properties(const PdfProperties& properties) { properties_ = properties; }

    // Registers a TrueType file as `family` in `style` ("", "B" or "I").
    // Throws std::runtime_error when the file cannot be read as a font.
    void add_font(const QString& family, const QString& style, const QString& path);
    // Throws std::runtime_error for a face that was never registered.
    void set_font(const QString& family, const QString& style, double size_pt);
    void set_text_color(int r, int g, int b) { state_.text = QColor(r, g, b); }
    void set_draw_color(int r, int g, int b) { state_.draw = QColor(r, g, b); }
    void set_fill_color(int r, int g, int b) { state_.fill = QColor(r, g, b); }

    double get_y() const { return y_; }
    void set_x(double x);
    // A negative y counts from the bottom edge; x returns to the left margin.
    void set_y(double y);
    void set_xy(double x, double y);
    // Down by `height` (by the last cell's height when negative), x to the left margin.
    void ln(double height = -1);

    // Width 0 reaches the right margin.
    void cell(double width, double height, const QString& text = {}, bool border = false,
              Next next = Next::Right, Align align = Align::Left, bool fill = false);
    // Text wrapped at spaces to the width less the cell margins, one cell per
    // line; afterwards the position is at the left margin below the last line.
    void multi_cell(double width, double line_height, const QString& text,
                    Align align = Align::Left);
    // The height multi_cell would take from the current position and font.
    double multi_cell_height(double width, double line_height, const QString& text) const;
    // True when `height` more millimetres fit on the page above the
    // automatic page break.
    bool fits_on_page(double height) const { return !needs_break(height); }
    // Height from the image's aspect ratio. Throws std::runtime_error when
    // the file cannot be read as an image.
    void image(const QString& path, double x, double y, double width);
    void line(double x1, double y1, double x2, double y2);
    // A rectangle outlined in the line colour and width and/or filled.
    void rect(double x, double y, double width, double height, bool border, bool fill);
    // A closed shape filled with the fill colour, no outline.
    void polygon(const std::vector<QPointF>& points);
    // Connected lines in the line colour and width, round joins.
    void polyline(const std::vector<QPointF>& points);
    // The same in dashes `dash` long with gaps `gap` long (millimetres),
    // flat ends, the pattern running on across corners: one stroke however
    // many dashes.
    void dashed_polyline(const std::vector<QPointF>& points, double dash, double gap);
    // `text` in the current font and text colour, its baseline starting at (x, y).
    // Positioned by hand, so no page break and no cell margin.
    void text(double x, double y, const QString& text);

    void add_page();
    int page_no() const { return static_cast<int>(pages_.size()); }
    // Width of `text` in the current font, in millimetres.
    double string_width(const QString& text) const;

    // Ends the last page and writes the document; the file at `path` is
    // replaced only once the whole document is written. Throws
    // std::runtime_error when it cannot be written.
    void output(const QString& path);

  protected:
    // Called when a page begins and when it ends.
    virtual void header() {}
    virtual void footer() {}

  private:
    // Fonts are measured at this many pixels per em, unhinted: fine enough
    // that rounding never shows in millimetres.
    static constexpr double kMetricPixels = 1000;
    static constexpr double kMillimetresPerPoint = 25.4 / 72.0;

    struct Face {
        PdfTextMetrics metrics;
        QString qt_family;
        bool bold = false;
        bool italic = false;
    };
    struct GraphicsState {
        QString font_key;  // family + style, empty before any font is selected
        double font_size = 0;
        QColor text = Qt::black;
        QColor draw = Qt::black;
        QColor fill = Qt::black;
    };
    struct Op {
        enum class Kind { Text, Line, Rect, Image, Polygon, Polyline };
        explicit Op(Kind what) : kind(what) {}
        Kind kind;
        QString text;
        QString font_key;
        double font_size = 0;
        QColor colour;  // text or stroke
        QColor fill;    // for rectangles; invalid: none
        double line_width = 0;
        double x = 0, y = 0, w = 0, h = 0;  // text: x and baseline; line: x,y to w,h
        int image = -1;
        std::vector<QPointF> points;  // polygons and polylines
        std::vector<double> dashes;   // a polyline's dash and gap, millimetres; empty: solid
    };
    using Page = std::vector<Op>;

    static QFont drawing_font(const Face& face, double size_pt);
    const Face& current_face() const;
    Page& current_page();
    double text_width(const Face& face, double size_pt, const QString& text) const;
    void end_page();
    void begin_page();
    bool needs_break(double height) const;
    QStringList wrap(const QString& text, double max_width) const;
    // Where `op` draws, with `text` for what a text op draws.
    PageMark mark_of(const Op& op, const QString& text) const;
    void draw_pages(const QString& path) const;

    double page_width_ = 210;
    double page_height_ = 297;
    double left_ = 10, top_ = 10, right_ = 10;
    double cell_margin_ = 1;
    double line_width_ = 0.2;
    bool auto_break_ = true;
    double break_trigger_ = 277;
    QString nb_alias_;
    PdfProperties properties_;

    std::map<QString, Face> faces_;
    std::vector<QImage> images_;
    std::map<QString, int> image_ids_;
    std::vector<Page> pages_;
    bool page_open_ = false;
    bool in_hook_ = false;
    GraphicsState state_;
    double x_ = 10, y_ = 10;
    double last_height_ = 0;
};

}  // namespace zorva
