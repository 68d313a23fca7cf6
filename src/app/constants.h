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
inline QFont FONT() {
    return make_font(QStringLiteral("Segoe UI"), 12);
}
inline QFont FONT_BOLD() {
    return make_font(QStringLiteral("Segoe UI"), 12, true);
}
inline QFont COMBO_FONT() {
    return make_font(QStringLiteral("Courier New"), 12);
}

}  // namespace zorva
