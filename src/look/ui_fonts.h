#pragma once

namespace zorva {

// The window is laid out for "Segoe UI" and "Courier New". Where those
// families are not installed, the look-alikes shipped in the resource
// folder's "fonts" take their place: Liberation Sans, whose letters are as
// wide as Segoe UI's on average, and Liberation Mono, which has the very
// advances of Courier New. Safe to call more than once.
void install_font_substitutes();

}  // namespace zorva
