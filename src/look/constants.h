#pragma once

#include <QFont>
#include <QString>

#include "rules/program_version.h"

namespace zorva {

inline const QString BG = QStringLiteral("#f0f0f0");
inline const QString FG = QStringLiteral("#000");

// Every other colour the program paints, named where it is painted, so that
// tests/rules/test_contrast.cpp measures what the windows really show. The
// state colours the theme would otherwise choose are in readable_colours.h.

// The main window: the maker's notice at the foot, "Ładowanie danych..." during
// a lookup, and the help mark beside a connection failure with its tool-tip.
inline const QString FOOTER_TEXT = QStringLiteral("#7a7a7a");
inline const QString LOADING_TEXT = QStringLiteral("#0078D7");
inline const QString HELP_MARK = QStringLiteral("#0078D7");
inline const QString TOOLTIP_BACKGROUND = QStringLiteral("#ffffe0");
inline const QString TOOLTIP_TEXT = QStringLiteral("#000");
// The status line after a connection check or a lookup: it worked, it failed,
// or cleared while a lookup runs.
inline constexpr const char* STATUS_SUCCESS_COLOUR = "green";
inline constexpr const char* STATUS_FAILURE_COLOUR = "red";
inline constexpr const char* STATUS_CLEARED_COLOUR = "black";

// A closed drop-down list: its field and its frame.
inline const QString LIST_FIELD_BACKGROUND = QStringLiteral("#fff");
inline const QString LIST_FIELD_TEXT = QStringLiteral("#000");
inline const QString LIST_FRAME = QStringLiteral("#9e9a91");

// Action buttons ("SPRAWDŹ POGODĘ" and the like), also under the pointer.
inline const QString BUTTON_BACKGROUND = QStringLiteral("#fff");
inline const QString BUTTON_TEXT = QStringLiteral("#000");
inline const QString BUTTON_FRAME = QStringLiteral("#a0a0a0");
inline const QString BUTTON_HOVER_BACKGROUND = QStringLiteral("#cce6ff");

// The splash window.
inline const QString SPLASH_BACKGROUND = QStringLiteral("#fff");
inline const QString SPLASH_NAME_TEXT = QStringLiteral("#000");
inline const QString SPLASH_LOADING_TEXT = QStringLiteral("#555");

// Pop-up windows: the newest version's number and the download link of the
// update check, and the key dialog's "Jak zdobyć klucz?" link.
inline const QString POP_UP_TEXT = QStringLiteral("#000");
inline const QString UPDATE_LINK = QStringLiteral("blue");
inline const QString KEY_HELP_LINK = QStringLiteral("#0645ad");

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
