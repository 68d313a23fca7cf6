/*
 * Wraps a widget in a named holder that carries its margins and alignment, then shows, hides and
 * queries the two as one. The holder is recognised by its object name on the widget's direct
 * parent, so a widget moved into another parent is treated as unwrapped.
 */
#include "placement/stacking.h"

#include <QBoxLayout>
#include <QWidget>

namespace zorva {
namespace {

const char* const kHolderName = "zorva_gap_holder";

QWidget* holder_of(const QWidget* widget) {
    QWidget* parent = widget->parentWidget();
    if (parent != nullptr && parent->objectName() == QLatin1String(kHolderName)) {
        return parent;
    }
    return nullptr;
}

}  // namespace

void stack(QBoxLayout* layout, QWidget* widget, const Placement& placement) {
    auto* holder = new QWidget;
    holder->setObjectName(QLatin1String(kHolderName));
    auto* inner = new QHBoxLayout(holder);
    inner->setContentsMargins(placement.left, placement.top, placement.right, placement.bottom);
    inner->setSpacing(0);
    inner->addWidget(widget, 0, placement.align);
    layout->addWidget(holder);
}

void set_placed(QWidget* widget, bool placed) {
    QWidget* target = holder_of(widget);
    (target != nullptr ? target : widget)->setVisible(placed);
}

bool is_placed(const QWidget* widget) {
    const QWidget* target = holder_of(widget);
    // Asks isHidden because isVisible would also be false while the window is not shown yet.
    return !(target != nullptr ? target : widget)->isHidden();
}

}  // namespace zorva
