#pragma once

class QWidget;

namespace zorva {

class ReadOnlyCombo;

// "📍", "Miejscowość:" and a list of the ten localities preset to the first
// one; the list is handed back through `combo`.
QWidget* make_locality_row(ReadOnlyCombo*& combo);

}  // namespace zorva
