#pragma once

#include <QFont>
#include <QString>

#include "rules/program_version.h"

namespace zorva {

inline const QString BG = QStringLiteral("#f0f0f0");
inline const QString FG = QStringLiteral("#000");

// Fonts are built on demand: a QFont needs the application's font database.
inline QFont make_font(const QString& family, int points, bool bold = false, bool italic = false) {
    QFont font(family, points, bold ? QFont::Bold : QFont::Normal, italic);
    return font;
}

// A font of the program's look as family, size and weight. The QFont is made
// where the font is used, once the application exists.
struct FontSpec {
    const char* family;
    int points;
    bool bold;

    QFont font() const { return make_font(QString::fromLatin1(family), points, bold); }
    // So that a FontSpec serves wherever a QFont is asked for.
    operator QFont() const { return font(); }  // NOLINT(google-explicit-constructor)
};

inline constexpr FontSpec FONT{"Segoe UI", 12, false};
inline constexpr FontSpec FONT_BOLD{"Segoe UI", 12, true};
inline constexpr FontSpec COMBO_FONT{"Courier New", 12, false};

}  // namespace zorva
