#pragma once

#include <QString>

namespace zorva {

// What a screen reader says for a text shown on a control: the text without
// its keyboard mnemonic markers ("&Pogoda" says "Pogoda", "&&" says "&"),
// without the marks and pictures that open it (the check mark "✓" of the
// active view, "🏠" before a menu entry: the check mark is told by the
// item's checked state, the pictures only repeat the words), with runs of
// spaces made one.
QString spoken_name(const QString& shown);

// The name of a control from the label beside it: the label's spoken name
// without its closing colon ("Miejscowość:" names "Miejscowość").
QString name_from_label(const QString& label_text);

}  // namespace zorva
