#pragma once

#include <QSize>
#include <QString>

class QWidget;

namespace zorva {

// A hidden top-level window owned by `owner`, freed when closed, with its
// title, size (fixed unless `resizable`) and the icon at `icon_path` when
// that file exists. Escape closes it.
QWidget* make_pop_up(QWidget* owner, const QString& title, QSize size, bool resizable,
                     const QString& icon_path);

// When `window` hides, `owner` gets the keys back, whatever the window
// manager does: a person working by keyboard is not left without a window.
void return_keys_on_hide(QWidget* window, QWidget* owner);

// Lays the pop-up out, no taller than the screen's free height, centres it
// over `owner`, shows it above it and gives it the input (the owner takes
// none while it is open) and the focus.
void present_pop_up(QWidget* pop_up, QWidget* owner);

}  // namespace zorva
