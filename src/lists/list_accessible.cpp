#include "lists/list_accessible.h"

#include <QAbstractItemView>
#include <algorithm>

#include "lists/read_only_combo.h"
#include "rules/spoken_name.h"

namespace zorva {

ListAccessible::ListAccessible(ReadOnlyCombo* list)
    : QAccessibleWidget(list, QAccessible::ComboBox) {}

ReadOnlyCombo* ListAccessible::list() const {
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

void* ListAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) {
        return static_cast<QAccessibleTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>> ListAccessible::relations(
    QAccessible::Relation match) const {
    auto all = QAccessibleWidget::relations(match);
    all.removeIf([](const QPair<QAccessibleInterface*, QAccessible::Relation>& relation) {
        return relation.second == QAccessible::Label;
    });
    return all;
}

QAccessible::State ListAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    state.expanded = list()->view()->isVisible();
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
    return child != nullptr && child->object() == list()->view() ? 0 : -1;
}

QStringList ListAccessible::actionNames() const {
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
}

void ListAccessible::doAction(const QString& action) {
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

void ListAccessible::selection(int index, int* start, int* end) const {
    *start = 0;
    *end = index == 0 ? characterCount() : 0;
}

int ListAccessible::selectionCount() const {
    return characterCount() > 0 ? 1 : 0;
}

// Nobody edits or selects within the shown entry.
void ListAccessible::addSelection(int, int) {}
void ListAccessible::removeSelection(int) {}
void ListAccessible::setSelection(int, int, int) {}
void ListAccessible::setCursorPosition(int) {}
void ListAccessible::scrollToSubstring(int, int) {}

int ListAccessible::cursorPosition() const {
    return 0;
}

QString ListAccessible::text(int start, int end) const {
    const QString shown = list()->text();
    start = std::clamp(start, 0, int(shown.size()));
    end = end < 0 ? int(shown.size()) : std::clamp(end, start, int(shown.size()));
    return shown.mid(start, end - start);
}

int ListAccessible::characterCount() const {
    return int(list()->text().size());
}

QRect ListAccessible::characterRect(int) const {
    return {};
}

int ListAccessible::offsetAtPoint(const QPoint&) const {
    return -1;
}

QString ListAccessible::attributes(int, int* start, int* end) const {
    *start = 0;
    *end = characterCount();
    return {};
}

}  // namespace zorva
