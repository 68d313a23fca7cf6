#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace zorva {

// Breaks `text` into lines no wider than `width` pixels in `font`: at
// spaces where it can, inside a word only where that word alone is wider
// (a long address). When the text needs more than `max_lines` lines, the
// last line kept ends in "…". Text that fits stays one line.
QStringList wrap_lines(const QString& text, const QFont& font, int width, int max_lines);

}  // namespace zorva
