#pragma once

#include <functional>

class QMenuBar;
class QWidget;

namespace zorva {

// F10 in `window` opens its menu bar for the arrow keys, as a tap of Alt
// does (a second F10 leaves it), and the item the keys are on is drawn
// highlighted, also one that opens no menu.
void open_menu_bar_with_f10(QMenuBar* bar, QWidget* window);

// Escape anywhere in `window` closes it.
void close_on_escape(QWidget* window);

// Return and Enter pressed while `widget` has the focus run `activate`, as
// Space does on a button; outside a dialog Qt gives them no meaning.
void activate_on_return(QWidget* widget, std::function<void()> activate);

}  // namespace zorva
