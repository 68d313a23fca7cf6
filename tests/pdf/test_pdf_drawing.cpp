/*
 * Checks PDF drawing at three levels: the painting order worked out for a list of marks, the text
 * widths PdfDocument measures, and the pixels of a rendered page. The order function takes marks
 * as they were drawn and returns their indexes, with shapes moved ahead of earlier texts unless
 * they overlap them or come within the clearance. Widths are compared with a separate sum made
 * from the font file. The last test shows on a real page that a later shape still covers an
 * earlier text.
 */
#include <QDir>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTest>

#include "app_harness.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_draw_order.h"
#include "pdf_reader.h"

using namespace zorva;

namespace {

using Marks = std::vector<PageMark>;
using Order = std::vector<size_t>;

PageMark text_at(double x, double y, double width, double height) {
    return {true, QRectF(x, y, width, height)};
}

PageMark shape_at(double x, double y, double width, double height) {
    return {false, QRectF(x, y, width, height)};
}

QString font_file(const char* name) {
    return QDir(testworld::source_resources()).filePath(QStringLiteral("fonts/") + name);
}

// Width in millimetres as the face's own advances give it, glyph by glyph.
double width_from_font(const QString& file, double size_pt, const QString& text) {
    // At a size of 1000 pixels the advances come in thousandths of the font size, and without
    // hinting they are not rounded to whole pixels.
    const QRawFont font(file, 1000, QFont::PreferNoHinting);
    double units = 0;
    for (const QPointF& advance : font.advancesForGlyphIndexes(font.glyphIndexesForString(text))) {
        units += advance.x();
    }
    // Thousandths to points, then to millimetres: 600 units at 8 pt are 4.8 pt, or about 1.69 mm.
    return units / 1000 * size_pt * 25.4 / 72;
}

// Share of the pixels in `box` (millimetres) darker than mid-grey.
double dark_share(const QImage& page, int dpi, const QRectF& box) {
    const double scale = dpi / 25.4;
    int dark = 0;
    int all = 0;
    // Edges are rounded to pixels and the far ones left out: at 50 dpi, 20 to 60 mm become columns
    // 39 to 117. The box must lie on the page, as nothing here clips it to the image.
    for (int y = qRound(box.top() * scale); y < qRound(box.bottom() * scale); ++y) {
        for (int x = qRound(box.left() * scale); x < qRound(box.right() * scale); ++x) {
            ++all;
            dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    return all == 0 ? 0 : static_cast<double>(dark) / all;
}

}  // namespace

class PdfDrawingTest : public QObject {
    Q_OBJECT
  private slots:
    void drawing_order_data();
    void drawing_order();
    void widths_are_the_fonts_own_data();
    void widths_are_the_fonts_own();
    void later_shapes_still_cover_earlier_texts_data();
    void later_shapes_still_cover_earlier_texts();
};

// Each order lists indexes into marks, first painted first. In the cells row the borders 0, 2 and
// 4 can all move forward, as the nearest earlier text ends 1.5 mm above the next border, more than
// the 0.5 the test passes.
void PdfDrawingTest::drawing_order_data() {
    QTest::addColumn<Marks>("marks");
    QTest::addColumn<Order>("order");
    // Two table cells side by side, 20 x 6 mm, each text inside its border.
    QTest::newRow("cells: borders, then texts")
        << Marks{shape_at(10, 10, 20, 6),  text_at(14, 11.5, 12, 3), shape_at(30, 10, 20, 6),
                 text_at(34, 11.5, 12, 3), shape_at(10, 16, 20, 6),  text_at(14, 17.5, 12, 3)}
        << Order{0, 2, 4, 1, 3, 5};
    QTest::newRow("a shape over a text stays over it")
        << Marks{text_at(10, 10, 5, 3), shape_at(9, 9, 10, 10)} << Order{0, 1};
    // The text ends at x 15, so the gap is 0.3, under the 0.5 clearance; in the next row it is
    // 0.6.
    QTest::newRow("a shape within the clearance keeps its place")
        << Marks{text_at(10, 10, 5, 3), shape_at(15.3, 10, 5, 3)} << Order{0, 1};
    QTest::newRow("a shape beyond the clearance goes first")
        << Marks{text_at(10, 10, 5, 3), shape_at(15.6, 10, 5, 3)} << Order{1, 0};
    // The shape overlaps text 1 alone, yet text 0 may not fall behind it, so both texts go out
    // before the shape.
    QTest::newRow("texts keep their order when one must go first")
        << Marks{text_at(100, 200, 5, 3), text_at(10, 10, 5, 3), shape_at(12, 11, 1, 1)}
        << Order{0, 1, 2};
    QTest::newRow("shapes keep their order")
        << Marks{shape_at(0, 0, 50, 50), text_at(100, 100, 5, 3), shape_at(10, 10, 5, 5)}
        << Order{0, 2, 1};
    QTest::newRow("a text without ink waits for any shape")
        << Marks{text_at(0, 0, 0, 0), shape_at(-1, -1, 2, 2)} << Order{1, 0};
    // The text spans y 100 to 130 and the shape starts at 129, so a search by the text's top edge
    // alone would miss the overlap.
    QTest::newRow("a tall text is found from a shape at its foot")
        << Marks{text_at(10, 100, 5, 30), shape_at(12, 129, 1, 1)} << Order{0, 1};
    QTest::newRow("a text is found from a shape reaching across it")
        << Marks{text_at(10, 100, 5, 3), shape_at(0, 20, 200, 250)} << Order{0, 1};
    // Negative positions count like others: 1 overlaps 0 and stays behind it, while 3 is clear of
    // 2 and moves ahead.
    QTest::newRow("above the page's top edge")
        << Marks{text_at(10, -30, 5, 3), shape_at(12, -29, 1, 1), text_at(10, 50, 5, 3),
                 shape_at(0, 0, 1, 1)}
        << Order{0, 1, 3, 2};
    QTest::newRow("no marks") << Marks{} << Order{};
}

void PdfDrawingTest::drawing_order() {
    QFETCH(Marks, marks);
    QFETCH(Order, order);
    // The qualifier is needed: inside this class the bare name means the slot.
    QCOMPARE(zorva::drawing_order(marks, 0.5), order);
}

void PdfDrawingTest::widths_are_the_fonts_own_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("digits") << QStringLiteral("01-01-2025");
    QTest::newRow("value") << QStringLiteral("-12.5");
    QTest::newRow("Polish") << QStringLiteral("Ciś. [hPa] Źródło żółć ĄĘŁŃÓŚŹŻ");
    QTest::newRow("degree") << QStringLiteral("Temp. śr. [°C]");
    QTest::newRow("dash and ellipsis") << QStringLiteral("01-01-2025 – 31-01-2025 …");
    QTest::newRow("outside the Latin range") << QStringLiteral("Ωμέγα ✓");
    // One character in two UTF-16 units; measured unit by unit it would not get the width of its
    // single glyph.
    QTest::newRow("surrogate pair") << QStringLiteral("a\U0001D11Eb");
    QTest::newRow("empty") << QString();
}

void PdfDrawingTest::widths_are_the_fonts_own() {
    QFETCH(QString, text);
    const QString file = font_file("DejaVuSans.ttf");
    PdfDocument document;
    document.add_font(QStringLiteral("F"), QString(), file);
    document.set_font(QStringLiteral("F"), QString(), 8);
    // The first measurement looks the characters up, the second reuses them.
    const double first = document.string_width(text);
    const double again = document.string_width(text);
    QCOMPARE(again, first);
    const double expected = width_from_font(file, 8, text);
    QVERIFY2(qAbs(first - expected) < 1e-9,
             qPrintable(QStringLiteral("%1 against %2").arg(first).arg(expected)));
    // Rules out a match of 0 with 0, as from a font that gave no advances.
    if (!text.isEmpty()) {
        QVERIFY(first > 0);
    }
}

void PdfDrawingTest::later_shapes_still_cover_earlier_texts_data() {
    QTest::addColumn<bool>("shape_last");
    QTest::addColumn<double>("dark_in_overlap");
    QTest::newRow("text, then a box over it") << true << 0.0;
    QTest::newRow("box, then a text over it") << false << 0.1;
}

void PdfDrawingTest::later_shapes_still_cover_earlier_texts() {
    QFETCH(bool, shape_last);
    QFETCH(double, dark_in_overlap);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("order.pdf"));
    PdfDocument document;
    document.add_font(QStringLiteral("F"), QString(), font_file("DejaVuSans-Bold.ttf"));
    document.set_font(QStringLiteral("F"), QString(), 60);
    // The colour has to be light: its grey value is about 211, well over the limit of 128, so the
    // box itself does not count as dark.
    document.set_fill_color(250, 220, 100);
    document.add_page();
    // Black letters from x 20 to about 120 at y 20 to 50; the box covers
    // their left half.
    const auto box = [&] { document.rect(15, 15, 50, 40, false, true); };
    if (!shape_last) {
        box();
    }
    document.set_xy(20, 20);
    document.cell(0, 30, QStringLiteral("MMMM"));
    if (shape_last) {
        box();
    }
    document.output(path);

    constexpr int kDpi = 50;
    const QImage page = testworld::render_pdf_page(path, 1, kDpi);
    QVERIFY(!page.isNull());
    // Both samples cross the letters; the first lies within the box, which ends at x 65, the
    // second starts 5 mm to its right.
    const double overlap = dark_share(page, kDpi, QRectF(20, 25, 40, 20));
    const double beside = dark_share(page, kDpi, QRectF(70, 25, 40, 20));
    // Proves that letters were drawn at all; without ink, an overlap of 0 would mean nothing.
    QVERIFY2(beside > 0.1, qPrintable(QString::number(beside)));
    if (dark_in_overlap == 0) {
        QCOMPARE(overlap, 0.0);
    } else {
        QVERIFY2(overlap > dark_in_overlap, qPrintable(QString::number(overlap)));
    }
}

QTEST_MAIN(PdfDrawingTest)
#include "test_pdf_drawing.moc"
