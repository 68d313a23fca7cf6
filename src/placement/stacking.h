#pragma once

#include <Qt>

class QBoxLayout;
class QWidget;

namespace zorva {

// Outer gaps of a widget stacked in a column, and how it sits across it:
// centred, at one side, or (no horizontal flag) stretched over the width.
struct Placement {
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
    Qt::Alignment align = Qt::AlignHCenter;
};

// Adds `widget` to the column `layout` inside a holder that keeps its gaps,
// so hiding and showing the widget takes the gaps along. The widget starts
// placed; `set_placed` takes it out of the column and puts it back at the
// same spot without destroying it.
void stack(QBoxLayout* layout, QWidget* widget, const Placement& placement);
void set_placed(QWidget* widget, bool placed);
bool is_placed(const QWidget* widget);

}  // namespace zorva
