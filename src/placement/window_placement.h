#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace zorva {

// Where a window of `window` size goes to sit in the middle of a screen of
// `screen` size: each half taken with its fraction, the result truncated
// toward zero (so a window larger than the screen gets a negative position).
QPoint centred_position_truncated(QSize screen, QSize window);

// Halves rounded down: the middle of `parent` (its upper-left corner and size),
// or of a screen at (0, 0) when `parent` is the screen's rectangle.
QPoint centred_position_over(const QRect& parent, QSize window);

// Moves the top-level window `win`, keeping its size, so that it is centred
// over `parent` (over a main window's content, not counting its menu bar),
// or over the screen when there is no parent.
void center_window(QWidget* win, QWidget* parent = nullptr);

// Moves the top-level window `win` the least it takes for its frame to lie
// on its screen's free area; one larger than that keeps its top left corner
// (and its title bar) on the screen.
void keep_on_screen(QWidget* win);

// The size of the screen the program shows its windows on.
QSize screen_size();

}  // namespace zorva
