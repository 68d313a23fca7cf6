#pragma once

#include <QString>

class QWidget;

namespace zorva {

class ReadOnlyCombo;

// A row of an icon, a label and a drop-down list `width_chars` wide, at the
// row's left; the list is handed back through `combo`.
QWidget* make_list_row(const QString& icon, const QString& label_text, int width_chars,
                       ReadOnlyCombo*& combo);

// "📍", "Miejscowość:" and a list of the ten localities preset to the first
// one; the list is handed back through `combo`.
QWidget* make_locality_row(ReadOnlyCombo*& combo);

}  // namespace zorva
