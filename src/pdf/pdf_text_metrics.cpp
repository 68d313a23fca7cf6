/*
 * Measures text by summing glyph advances and uniting the glyphs' ink boxes, each shifted to the
 * pen position reached so far. Both measure and advance work from a cache filled one character at
 * a time, and both switch to measure_uncached at the first surrogate, so their advances agree. The
 * cache changes inside const methods without locking, so one object must not be used from several
 * threads at once.
 */
#include "pdf/pdf_text_metrics.h"

#include <QList>

namespace zorva {

PdfTextMetrics::Glyph PdfTextMetrics::look_up(const QString& text) const {
    Glyph found;
    // Set even when the font returns no glyph, so the empty result is kept and not looked up
    // again.
    found.known = true;
    const QList<quint32> glyphs = font_.glyphIndexesForString(text);
    if (!glyphs.isEmpty()) {
        found.advance = font_.advancesForGlyphIndexes(glyphs).constFirst().x();
        found.ink = font_.boundingRect(glyphs.constFirst());
    }
    return found;
}

const PdfTextMetrics::Glyph& PdfTextMetrics::glyph(char16_t unit) const {
    Glyph& slot = unit < kDirect ? direct_[unit] : other_[unit];
    if (!slot.known) {
        slot = look_up(QString(QChar(unit)));
    }
    return slot;
}

PdfTextMetrics::Run PdfTextMetrics::measure_uncached(const QString& text) const {
    Run run;
    const QList<quint32> glyphs = font_.glyphIndexesForString(text);
    const QList<QPointF> advances = font_.advancesForGlyphIndexes(glyphs);
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const QRectF ink = font_.boundingRect(glyphs[i]);
        // Blank glyphs are left out so that an empty box cannot stretch the ink; the pen still
        // moves.
        if (!ink.isEmpty()) {
            run.ink |= ink.translated(run.advance, 0);
        }
        run.advance += advances[i].x();
    }
    return run;
}

// A pair of surrogates is one glyph: such a text is measured as the font
// lays it out.
PdfTextMetrics::Run PdfTextMetrics::measure(const QString& text) const {
    Run run;
    for (const QChar unit : text) {
        if (unit.isSurrogate()) {
            // Drops what was summed so far and starts again on the whole text.
            return measure_uncached(text);
        }
        const Glyph& known = glyph(unit.unicode());
        if (!known.ink.isEmpty()) {
            run.ink |= known.ink.translated(run.advance, 0);
        }
        run.advance += known.advance;
    }
    return run;
}

double PdfTextMetrics::advance(const QString& text) const {
    double units = 0;
    for (const QChar unit : text) {
        if (unit.isSurrogate()) {
            return measure_uncached(text).advance;
        }
        units += glyph(unit.unicode()).advance;
    }
    return units;
}

}  // namespace zorva
