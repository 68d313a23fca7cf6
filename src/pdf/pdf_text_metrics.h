#pragma once

#include <QRawFont>
#include <QRectF>
#include <QString>
#include <array>
#include <unordered_map>

namespace zorva {

// Advances and ink of one face's texts, in pixels of the raw font's size,
// laid out as the PDF draws them: one glyph per character, plain advances.
// A report measures the same few dozen characters tens of thousands of
// times, so each character is looked up in the font once and kept.
class PdfTextMetrics {
  public:
    // How far `text` moves the pen, and the box around its ink with the
    // pen starting at (0, 0) on the baseline, y growing downwards (empty
    // when nothing is inked, as for spaces).
    struct Run {
        double advance = 0;
        QRectF ink;
    };

    PdfTextMetrics() = default;
    explicit PdfTextMetrics(QRawFont font) : font_(std::move(font)) {}

    const QRawFont& font() const { return font_; }
    Run measure(const QString& text) const;
    // `measure(text).advance` without the ink.
    double advance(const QString& text) const;

  private:
    struct Glyph {
        bool known = false;
        double advance = 0;
        QRectF ink;
    };
    // Latin letters with all of Polish's lie below this; others are kept in `other_`.
    static constexpr char16_t kDirect = 0x250;

    const Glyph& glyph(char16_t unit) const;
    Glyph look_up(const QString& text) const;
    Run measure_uncached(const QString& text) const;

    QRawFont font_;
    mutable std::array<Glyph, kDirect> direct_{};
    mutable std::unordered_map<char16_t, Glyph> other_;
};

}  // namespace zorva
