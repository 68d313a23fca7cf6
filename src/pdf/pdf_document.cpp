/*
 * Composes a document as one list of drawing operations per page, which output() passes on for
 * drawing once the last page is closed. Operations copy the font key, colours or line width they
 * need when they are added, so later setter calls do not alter them. Cells advance a shared
 * position and break pages through add_page, which runs the footer of the old page and the header
 * of the new one. Shapes, images and hand-placed text use their own coordinates and do not break
 * pages. A font has to be registered with add_font and selected with set_font before text is
 * placed.
 */
#include "pdf/pdf_document.h"

#include <QFile>
#include <QFontDatabase>
#include <QImageReader>
#include <QRawFont>
#include <QStringList>
#include <stdexcept>

namespace zorva {
namespace {

std::runtime_error failure(const QString& text) {
    return std::runtime_error(text.toStdString());
}

// Qt keeps application fonts for the life of the process; each file is
// registered once.
QString qt_family_for(const QString& path) {
    // Shared by all documents. A file that fails is not entered, so a later call tries it again.
    static std::map<QString, QString> families;
    const auto known = families.find(path);
    if (known != families.end()) {
        return known->second;
    }
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList names = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    if (names.isEmpty()) {
        throw failure(QStringLiteral("nie można wczytać czcionki %1").arg(path));
    }
    families[path] = names.first();
    return names.first();
}

}  // namespace

PdfDocument::PdfDocument() {
    set_auto_page_break(true, 20);
}

// The current position stays put; the new left and top margins take effect when the position next
// returns to them.
void PdfDocument::set_margins(double left, double top, double right) {
    left_ = left;
    top_ = top;
    right_ = right;
}

void PdfDocument::set_auto_page_break(bool on, double bottom_margin) {
    auto_break_ = on;
    // The margin becomes a y coordinate here: 297 - 20 = 277 by default.
    break_trigger_ = page_height_ - bottom_margin;
}

void PdfDocument::add_font(const QString& family, const QString& style, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw failure(QStringLiteral("nie można otworzyć pliku czcionki %1: %2")
                          .arg(path, file.errorString()));
    }
    // Loading the file directly first keeps a bad one from being registered with Qt for the life
    // of the process.
    if (!QRawFont(path, kMetricPixels, QFont::PreferNoHinting).isValid()) {
        throw failure(QStringLiteral("plik %1 nie jest czcionką TrueType").arg(path));
    }
    Face face;
    face.qt_family = qt_family_for(path);
    // These are substring tests, so "BI" gives a face that is both bold and italic.
    face.bold = style.contains(QLatin1Char('B'));
    face.italic = style.contains(QLatin1Char('I'));
    // Measured with the very face that drawing resolves to, and so embeds:
    // should another font of the same family be installed, what is
    // measured is still what is drawn.
    QFont measured = drawing_font(face, 1);
    // Replaces the 1 pt given above, so that advances come out in units of 1000 to the em, as
    // text_width expects.
    measured.setPixelSize(static_cast<int>(kMetricPixels));
    face.metrics = PdfTextMetrics(QRawFont::fromFont(measured));
    if (!face.metrics.font().isValid()) {
        throw failure(QStringLiteral("nie można użyć czcionki %1").arg(path));
    }
    // set_font builds the same key, for example "Sans/B". Registering a pair again replaces its
    // face, and text already placed refers to it by this key.
    faces_[family + QLatin1Char('/') + style] = face;
}

QFont PdfDocument::drawing_font(const Face& face, double size_pt) {
    QFont font(face.qt_family);
    font.setPointSizeF(size_pt);
    font.setBold(face.bold);
    font.setItalic(face.italic);
    // Plain advances, one glyph per character, no fallback fonts: the text
    // is laid out exactly as it was measured.
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferNoShaping));
    return font;
}

void PdfDocument::set_font(const QString& family, const QString& style, double size_pt) {
    const QString key = family + QLatin1Char('/') + style;
    // Checked before the state changes, so a failed call leaves the previous font selected.
    if (faces_.count(key) == 0) {
        throw failure(QStringLiteral("nieznana czcionka %1 w stylu \"%2\"").arg(family, style));
    }
    state_.font_key = key;
    state_.font_size = size_pt;
}

const PdfDocument::Face& PdfDocument::current_face() const {
    const auto face = faces_.find(state_.font_key);
    if (face == faces_.end()) {
        throw failure(QStringLiteral("nie wybrano czcionki przed tekstem"));
    }
    return face->second;
}

double PdfDocument::text_width(const Face& face, double size_pt, const QString& text) const {
    // From pixels to ems, points and then millimetres: an advance of 5000 is 5 em, at 12 pt that
    // is 60 pt, or about 21.17 mm.
    return face.metrics.advance(text) / kMetricPixels * size_pt * kMillimetresPerPoint;
}

double PdfDocument::string_width(const QString& text) const {
    return text_width(current_face(), state_.font_size, text);
}

void PdfDocument::set_x(double x) {
    // A negative x counts from the right edge: -30 on a 210 mm page is 180.
    x_ = x >= 0 ? x : page_width_ + x;
}

void PdfDocument::set_y(double y) {
    x_ = left_;
    y_ = y >= 0 ? y : page_height_ + y;
}

void PdfDocument::set_xy(double x, double y) {
    // set_y also moves x to the left margin, so x has to be set after it.
    set_y(y);
    set_x(x);
}

void PdfDocument::ln(double height) {
    x_ = left_;
    // A height of 0 returns to the left margin without moving down. Before the first cell the last
    // height is 0 too.
    y_ += height >= 0 ? height : last_height_;
}

bool PdfDocument::needs_break(double height) const {
    // Hooks are exempt, so a footer can draw below the trigger without starting another page from
    // inside end_page. Reaching the trigger exactly still fits: 271 + 6 = 277 does not break.
    return auto_break_ && !in_hook_ && y_ + height > break_trigger_;
}

void PdfDocument::cell(double width, double height, const QString& text, bool border, Next next,
                       Align align, bool fill) {
    if (pages_.empty() || needs_break(height)) {
        // add_page moves x to the left margin. Restoring it lets a row of cells that breaks midway
        // go on in the same column.
        const double x = x_;
        add_page();
        x_ = x;
    }
    if (width == 0) {
        // Measured from the restored x: at x = 60 with a right margin of 10, the cell is 210 - 10
        // - 60 = 140 wide.
        width = page_width_ - right_ - x_;
    }
    // The box is added before the text, so that a fill lies beneath the words.
    if (fill || border) {
        rect(x_, y_, width, height, border, fill);
    }
    if (!text.isEmpty()) {
        const Face& face = current_face();
        const double size_mm = state_.font_size * kMillimetresPerPoint;
        const double text_w = text_width(face, state_.font_size, text);
        double left = x_ + cell_margin_;
        if (align == Align::Right) {
            left = x_ + width - cell_margin_ - text_w;
        } else if (align == Align::Center) {
            left = x_ + (width - text_w) / 2;
        }
        // The text's ascent-to-descent band sits in the middle of the cell.
        const double rise =
            (face.metrics.font().ascent() - face.metrics.font().descent()) / kMetricPixels / 2;
        // y grows downwards, so adding rise puts the baseline below the middle. With an ascent of
        // 900 and a descent of 200, rise is 0.35 em, about 1.48 mm at 12 pt. The parameter hides
        // the method of the same name, hence this->.
        this->text(left, y_ + height / 2 + rise * size_mm, text);
    }
    last_height_ = height;
    if (next == Next::Below) {
        x_ = left_;
        y_ += height;
    } else {
        x_ += width;
    }
}

// Fills lines greedily, and runs of spaces shrink to one. A line feed is not a place to split; it
// stays inside its word.
QStringList PdfDocument::wrap(const QString& text, double max_width) const {
    QStringList lines;
    QString current;
    const auto fits = [&](const QString& candidate) {
        return string_width(candidate) <= max_width;
    };
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString joined = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
        if (fits(joined)) {
            current = joined;
            continue;
        }
        // Skipped when the very first word is too wide, which would otherwise put an empty line
        // before it.
        if (!current.isEmpty()) {
            lines << current;
        }
        current = word;
        // A word wider than a whole line is cut where it stops fitting.
        while (!fits(current) && current.size() > 1) {
            // Tries one character less at a time but keeps at least one, so the cutting ends even
            // when a single character is wider than the line.
            int keep = static_cast<int>(current.size()) - 1;
            while (keep > 1 && !fits(current.left(keep))) {
                --keep;
            }
            lines << current.left(keep);
            // The tail stays current, so following words can still join it on its line.
            current = current.mid(keep);
        }
    }
    // Blank text yields one empty line, so multi_cell still takes up a line's height.
    if (!current.isEmpty() || lines.isEmpty()) {
        lines << current;
    }
    return lines;
}

void PdfDocument::multi_cell(double width, double line_height, const QString& text, Align align) {
    if (width == 0) {
        // wrap needs the real width, so 0 cannot be left for cell to resolve.
        width = page_width_ - right_ - x_;
    }
    const double x = x_;
    for (const QString& line : wrap(text, width - 2 * cell_margin_)) {
        // The previous cell left x at the left margin; this brings it back to the column where the
        // block began.
        x_ = x;
        cell(width, line_height, line, false, Next::Below, align);
    }
    x_ = left_;
}

double PdfDocument::multi_cell_height(double width, double line_height, const QString& text) const {
    if (width == 0) {
        width = page_width_ - right_ - x_;
    }
    // Page breaks are not counted: three lines of 5 mm give 15 even if they would straddle two
    // pages.
    return line_height * static_cast<double>(wrap(text, width - 2 * cell_margin_).size());
}

void PdfDocument::image(const QString& path, double x, double y, double width) {
    if (pages_.empty()) {
        add_page();
    }
    int id = -1;
    // A path is read once per document and its picture reused. A failed read is not remembered.
    const auto known = image_ids_.find(path);
    if (known != image_ids_.end()) {
        id = known->second;
    } else {
        QImageReader reader(path);
        const QImage picture = reader.read();
        if (picture.isNull()) {
            throw failure(
                QStringLiteral("nie można odczytać obrazu %1: %2").arg(path, reader.errorString()));
        }
        // Taken before the push, so it is the index the new picture will have.
        id = static_cast<int>(images_.size());
        images_.push_back(picture);
        image_ids_[path] = id;
    }
    const QImage& picture = images_[static_cast<size_t>(id)];
    Op placed{Op::Kind::Image};
    placed.image = id;
    placed.x = x;
    placed.y = y;
    placed.w = width;
    // A picture of 800 by 600 pixels placed 40 mm wide becomes 40 * 600 / 800 = 30 mm high.
    placed.h = width * picture.height() / picture.width();
    pages_.back().push_back(std::move(placed));
}

void PdfDocument::line(double x1, double y1, double x2, double y2) {
    if (pages_.empty()) {
        add_page();
    }
    Op stroke{Op::Kind::Line};
    stroke.colour = state_.draw;
    stroke.line_width = line_width_;
    stroke.x = x1;
    stroke.y = y1;
    stroke.w = x2;
    stroke.h = y2;
    pages_.back().push_back(std::move(stroke));
}

// The reference is good until pages_ next grows, so it must not be held across add_page.
PdfDocument::Page& PdfDocument::current_page() {
    if (pages_.empty()) {
        add_page();
    }
    return pages_.back();
}

void PdfDocument::rect(double x, double y, double width, double height, bool border, bool fill) {
    Op box{Op::Kind::Rect};
    // A default QColor is invalid, which marks the outline or the fill as absent.
    box.colour = border ? state_.draw : QColor();
    box.fill = fill ? state_.fill : QColor();
    box.line_width = line_width_;
    box.x = x;
    box.y = y;
    box.w = width;
    box.h = height;
    current_page().push_back(std::move(box));
}

void PdfDocument::polygon(const std::vector<QPointF>& points) {
    Op shape{Op::Kind::Polygon};
    shape.fill = state_.fill;
    shape.points = points;
    current_page().push_back(std::move(shape));
}

void PdfDocument::polyline(const std::vector<QPointF>& points) {
    Op stroke{Op::Kind::Polyline};
    stroke.colour = state_.draw;
    stroke.line_width = line_width_;
    stroke.points = points;
    current_page().push_back(std::move(stroke));
}

void PdfDocument::dashed_polyline(const std::vector<QPointF>& points, double dash, double gap) {
    polyline(points);
    // polyline has just appended its stroke to this page, so back() is that stroke.
    current_page().back().dashes = {dash, gap};
}

void PdfDocument::text(double x, double y, const QString& text) {
    current_face();  // no text without a font
    Op words{Op::Kind::Text};
    words.text = text;
    words.font_key = state_.font_key;
    words.font_size = state_.font_size;
    words.colour = state_.text;
    words.x = x;
    words.y = y;
    current_page().push_back(std::move(words));
}

void PdfDocument::end_page() {
    in_hook_ = true;
    // Whatever look the footer sets stays in effect here; add_page puts the earlier one back.
    footer();
    in_hook_ = false;
    page_open_ = false;
}

void PdfDocument::begin_page() {
    // Appended before header() runs, so page_no() already gives the new page's number there, and
    // drawing in the hook lands on this page.
    pages_.emplace_back();
    page_open_ = true;
    x_ = left_;
    y_ = top_;
}

void PdfDocument::add_page() {
    // What was in effect before the break is in effect again after the
    // header, so content flows on in the same look.
    const GraphicsState carried = state_;
    const double carried_width = line_width_;
    // The first page has no predecessor, so no footer is drawn for it here.
    if (page_open_) {
        end_page();
    }
    begin_page();
    // The footer may have changed the state, and the header should not inherit that.
    state_ = carried;
    // Every page's header reads alike: its text starts black, whatever
    // colour the content that overflowed was drawn in.
    state_.text = Qt::black;
    line_width_ = carried_width;
    in_hook_ = true;
    header();
    in_hook_ = false;
    // The look is restored but not the position, so content starts where header() left off.
    state_ = carried;
    line_width_ = carried_width;
}

void PdfDocument::output(const QString& path) {
    // A document without content still gets one page, with its header and footer.
    if (pages_.empty()) {
        add_page();
    }
    // The last footer has to be in place before drawing. A repeated output() finds the page closed
    // and adds no second footer.
    if (page_open_) {
        end_page();
    }
    draw_pages(path);
}

}  // namespace zorva
