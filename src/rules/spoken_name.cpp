#include "rules/spoken_name.h"

#include <QChar>
#include <QList>

namespace zorva {
namespace {

constexpr char32_t kVariationSelector = 0xFE0F;
constexpr char32_t kZeroWidthJoiner = 0x200D;

// The text with a single "&" dropped and "&&" made one "&".
QString without_mnemonics(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
                plain += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        plain += text[i];
    }
    return plain;
}

// A picture or mark that may open a shown text: a symbol (check mark,
// emoji, circled letter), or what joins and styles emoji.
bool is_leading_mark(char32_t code) {
    return QChar::category(code) == QChar::Symbol_Other || code == kVariationSelector ||
           code == kZeroWidthJoiner || QChar::isSpace(code);
}

}  // namespace

QString spoken_name(const QString& shown) {
    const QList<uint> codes = without_mnemonics(shown).toUcs4();
    qsizetype first = 0;
    while (first < codes.size() && is_leading_mark(codes[first])) {
        ++first;
    }
    QString rest;
    for (qsizetype i = first; i < codes.size(); ++i) {
        const auto code = static_cast<char32_t>(codes[i]);
        rest += QString::fromUcs4(&code, 1);
    }
    return rest.simplified();
}

QString name_from_label(const QString& label_text) {
    QString name = spoken_name(label_text);
    if (name.endsWith(QLatin1Char(':'))) {
        name.chop(1);
    }
    return name.trimmed();
}

}  // namespace zorva
