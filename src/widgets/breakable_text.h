#pragma once

#include <QString>

class QLabel;

namespace zorva {

// A word-wrapped label breaks only between words, so a long path or server
// name would run past its edge. This gives `label` the text with a
// zero-width space after each separator of such a run ("/", ".", "@", ":",
// "-"; not "_", which joins a name's words), where a line may then break,
// and keeps the text as written for screen readers (its accessible name).
void set_breakable_text(QLabel* label, const QString& text);

// The text with those break points.
QString breakable_text(const QString& text);

}  // namespace zorva
