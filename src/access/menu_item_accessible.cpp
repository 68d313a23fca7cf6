/*
 * Presents the menu bar and its entries as a tree to a screen reader. An entry is a QAction, not a
 * widget, so its interface pairs the action with the menu or bar that shows it, and works out
 * names, states and places from the two at each call. MenuBarAccessible asks Qt for the interface
 * of an action, which leads through the factory in accessibility.cpp to menu_owner() and a
 * MenuItemAccessible. An entry's one possible child is the menu it opens.
 */
#include "access/menu_item_accessible.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>

#include "rules/spoken_name.h"

namespace zorva {

MenuItemAccessible::MenuItemAccessible(QWidget* owner, QAction* action)
    : owner_(owner), action_(action) {}

QWidget* menu_owner(const QAction* action) {
    // An action can be attached to several objects; the first menu or menu bar in the list becomes
    // the owner, and other widgets are passed over.
    for (QObject* shown_on : action->associatedObjects()) {
        if (qobject_cast<QMenuBar*>(shown_on) != nullptr || qobject_cast<QMenu*>(shown_on)) {
            return static_cast<QWidget*>(shown_on);
        }
    }
    return nullptr;
}

// To be asked before the other methods, most of which use owner_ or action_ without a check.
bool MenuItemAccessible::isValid() const {
    return !owner_.isNull() && !action_.isNull();
}

QObject* MenuItemAccessible::object() const {
    return action_;
}

QWindow* MenuItemAccessible::window() const {
    return owner_ ? owner_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* MenuItemAccessible::parent() const {
    return QAccessible::queryAccessibleInterface(owner_);
}

// Index 0 is the menu the entry opens; another index, or an entry without a menu, gives null.
QAccessibleInterface* MenuItemAccessible::child(int index) const {
    return index == 0 && action_->menu() != nullptr
               ? QAccessible::queryAccessibleInterface(action_->menu())
               : nullptr;
}

int MenuItemAccessible::childCount() const {
    return action_->menu() != nullptr ? 1 : 0;
}

int MenuItemAccessible::indexOfChild(const QAccessibleInterface* child) const {
    return child != nullptr && action_->menu() != nullptr && child->object() == action_->menu()
               ? 0
               : -1;
}

QAccessibleInterface* MenuItemAccessible::childAt(int, int) const {
    return nullptr;
}

QString MenuItemAccessible::text(QAccessible::Text kind) const {
    switch (kind) {
        case QAccessible::Name:
            return spoken_name(action_->text());
        case QAccessible::Description:
            return action_->statusTip();
        case QAccessible::Accelerator: {
            const QKeySequence mnemonic = QKeySequence::mnemonic(action_->text());
            // A shortcut such as Ctrl+O wins; without one, "&File" gives Alt+F where the platform
            // has mnemonics.
            return (action_->shortcut().isEmpty() ? mnemonic : action_->shortcut())
                .toString(QKeySequence::NativeText);
        }
        default:
            return {};
    }
}

void MenuItemAccessible::setText(QAccessible::Text, const QString&) {}

QRect MenuItemAccessible::rect() const {
    QRect area;
    if (auto* bar = qobject_cast<QMenuBar*>(owner_)) {
        area = bar->actionGeometry(action_);
    } else if (auto* menu = qobject_cast<QMenu*>(owner_)) {
        area = menu->actionGeometry(action_);
    }
    // The owner gives the area in its own coordinates, while a reader needs the screen's: an entry
    // at (10, 0) in a bar whose corner is at (100, 200) is reported at (110, 200), its size
    // unchanged. An invalid area becomes an empty rectangle.
    return area.isValid() ? QRect(owner_->mapToGlobal(area.topLeft()), area.size()) : QRect();
}

// The order decides: a separator is one wherever it sits, and on the bar having a menu counts
// before being checkable. Inside a menu a checkable entry stays a MenuItem and shows its check
// through state().
QAccessible::Role MenuItemAccessible::role() const {
    if (action_->isSeparator()) {
        return QAccessible::Separator;
    }
    if (qobject_cast<QMenuBar*>(owner_) != nullptr) {
        if (action_->menu() != nullptr) {
            return QAccessible::PopupMenu;
        }
        if (action_->isCheckable()) {
            return QAccessible::RadioButton;
        }
    }
    return QAccessible::MenuItem;
}

QAccessible::State MenuItemAccessible::state() const {
    QAccessible::State state;
    state.disabled = !action_->isEnabled();
    state.invisible = !action_->isVisible() || !owner_->isVisible();
    state.focusable = true;
    state.checkable = action_->isCheckable();
    state.checked = action_->isChecked();
    state.hasPopup = action_->menu() != nullptr;
    QAction* active = nullptr;
    if (auto* bar = qobject_cast<QMenuBar*>(owner_)) {
        active = bar->activeAction();
    } else if (auto* menu = qobject_cast<QMenu*>(owner_)) {
        active = menu->activeAction();
    }
    // An action cannot hold the keyboard focus, so the owner's active action stands for it; with
    // none active, the entry is not focused.
    state.focused = active == action_;
    state.hotTracked = state.focused;
    return state;
}

void* MenuItemAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The cast matters because the result is a void pointer: the action interface is a separate
    // base and may lie at another address than the object.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
}

QStringList MenuItemAccessible::actionNames() const {
    if (!action_->isEnabled()) {
        return {};
    }
    return action_->menu() != nullptr ? QStringList{showMenuAction()} : QStringList{pressAction()};
}

void MenuItemAccessible::doAction(const QString& action) {
    // Checked again here, as the entry may have been disabled since actionNames() was asked.
    if (!action_->isEnabled()) {
        return;
    }
    if (action == showMenuAction() && action_->menu() != nullptr) {
        if (auto* bar = qobject_cast<QMenuBar*>(owner_)) {
            bar->setActiveAction(action_);
        } else if (auto* menu = qobject_cast<QMenu*>(owner_)) {
            menu->setActiveAction(action_);
        }
    } else if (action == pressAction()) {
        if (auto* menu = qobject_cast<QMenu*>(owner_)) {
            // The popup closes before the action runs, because a handler may open a window or take
            // long while an open popup still holds the input.
            menu->hide();
        }
        action_->activate(QAction::Trigger);
    }
}

QStringList MenuItemAccessible::keyBindingsForAction(const QString&) const {
    return {};
}

MenuBarAccessible::MenuBarAccessible(QMenuBar* bar)
    : QAccessibleWidget(bar, QAccessible::MenuBar) {}

QMenuBar* MenuBarAccessible::bar() const {
    return static_cast<QMenuBar*>(widget());
}

// Counts separators and hidden entries too; child() and indexOfChild() index the same list, and
// the three must agree.
int MenuBarAccessible::childCount() const {
    return int(bar()->actions().size());
}

QAccessibleInterface* MenuBarAccessible::child(int index) const {
    const QList<QAction*> entries = bar()->actions();
    return index >= 0 && index < entries.size()
               ? QAccessible::queryAccessibleInterface(entries[index])
               : nullptr;
}

int MenuBarAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // An interface of something other than an action casts to null, which is not in the list, so
    // the answer is -1.
    return child != nullptr ? int(bar()->actions().indexOf(qobject_cast<QAction*>(child->object())))
                            : -1;
}

}  // namespace zorva
