/*
 * Presents a ReadOnlyCombo to assistive technology as a combo box whose single child is its
 * drop-down view. Name, value and open state are read from the list at each call, so no copy can
 * go stale. Text kinds and actions not handled here go to QAccessibleWidget.
 */
#include "selection/list_accessible.h"

#include <QAbstractItemView>

#include "rules/spoken_name.h"
#include "selection/read_only_combo.h"

namespace zorva {

ListAccessible::ListAccessible(ReadOnlyCombo* list)
    : QAccessibleWidget(list, QAccessible::ComboBox) {}

ReadOnlyCombo* ListAccessible::list() const {
    // The cast holds because the constructor accepts nothing but a ReadOnlyCombo.
    return static_cast<ReadOnlyCombo*>(widget());
}

QString ListAccessible::text(QAccessible::Text kind) const {
    switch (kind) {
        case QAccessible::Name:
            return spoken_name(list()->accessibleName());
        case QAccessible::Value:
            return list()->text();
        default:
            return QAccessibleWidget::text(kind);
    }
}

QAccessible::State ListAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    state.expanded = list()->view()->isVisible();
    // Kept opposite to `expanded`, so a reader is never told both.
    state.collapsed = !state.expanded;
    state.hasPopup = true;
    return state;
}

int ListAccessible::childCount() const {
    return 1;
}

QAccessibleInterface* ListAccessible::child(int index) const {
    return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
}

int ListAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // Must agree with child(): the view is index 0, and -1 means not a child.
    return child != nullptr && child->object() == list()->view() ? 0 : -1;
}

QStringList ListAccessible::actionNames() const {
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
}

void ListAccessible::doAction(const QString& action) {
    // Both actions toggle: they close an open list and open a closed one.
    if (action == showMenuAction() || action == pressAction()) {
        if (list()->view()->isVisible()) {
            list()->hidePopup();
        } else {
            list()->showPopup();
        }
        return;
    }
    QAccessibleWidget::doAction(action);
}

}  // namespace zorva
