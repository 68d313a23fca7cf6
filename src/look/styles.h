#pragma once

class QPushButton;
class QWidget;

namespace zorva {

// Selects the program's widget style and gives every drop-down list under
// `main_window` the shared look.
void apply_theme(QWidget* main_window);

// The look shared by the three buttons that start a waiting action. A width
// in characters (each as wide as "0" in the button's font) fixes the
// button's width; 0 leaves it as wide as its text and padding.
void style_action_button(QPushButton* button, int vertical_padding, int width_chars = 0);

}  // namespace zorva
