#pragma once

#include <QString>

namespace zorva {

// Colours of states that the toolkit's theme would choose, picked so that
// they can be read (WCAG 2.1 AA: 4.5:1 for text, 3:1 for what marks a
// state); tests/rules/test_contrast.cpp measures every pair.

// The picked or hovered entry of an open drop-down list, and the focus
// frame of a list or action button.
inline const QString SELECTION_BACKGROUND = QStringLiteral("#2a6fa5");
inline const QString SELECTION_TEXT = QStringLiteral("#fff");
// Every other entry of an open drop-down list.
inline const QString LIST_BACKGROUND = QStringLiteral("#fff");
inline const QString LIST_TEXT = QStringLiteral("#000");
// Text of whatever is disabled: a busy action button's label, a disabled
// drop-down list, a window that waits.
inline const QString DISABLED_TEXT = QStringLiteral("#5c5c5c");
inline const QString DISABLED_LIST_BACKGROUND = QStringLiteral("#e6e6e6");
// The status line when the archive stands in for the weather service: a
// dark amber, where the theme's orange would be 1.73:1.
inline constexpr const char* ARCHIVE_NOTICE_COLOUR = "#8a5a00";
// A dialog's note or failure on the pop-up window's colour: a dark orange.
inline constexpr const char* DIALOG_NOTICE_COLOUR = "#8a4b00";

}  // namespace zorva
