/*
 * Filters a text one code point at a time by its Unicode category.
 */
#include "rules/plain_text.h"

namespace zorva {

QString without_format_controls(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t code = text.at(i).isHighSurrogate() && i + 1 < text.size()
                                  ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                                  : text.at(i).unicode();
        const int units = code > 0xFFFF ? 2 : 1;
        const QChar::Category category = QChar::category(code);
        // Tabs and line feeds are Other_Control too, so "a\tb" comes out as "ab".
        if (category != QChar::Other_Format && category != QChar::Other_Control) {
            plain += text.mid(i, units);
        }
        // The loop adds one itself, so this skips just a pair's second unit.
        i += units - 1;
    }
    return plain;
}

}  // namespace zorva
