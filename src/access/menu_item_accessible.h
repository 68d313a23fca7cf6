#pragma once

#include <QAccessibleInterface>
#include <QAccessibleWidget>
#include <QPointer>

class QAction;
class QMenuBar;
class QWidget;

namespace zorva {

// What a screen reader learns of one entry of the menu bar or of a menu:
// its spoken name (no "&", no "✓", no picture before the words), whether
// it is checked, and how to choose it. Qt's own item names an entry by its
// whole text, check mark and emoji included.
//
// Its role says what Enter does: an entry of the menu bar that opens a menu
// is a menu (Qt 6.4's bridge has no plain menu role; its popup menu is the
// one Orca names "menu"), a view switch of the menu bar is a radio button
// (one of the views is chosen), every other entry a menu item.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    // `owner` is the menu bar or menu that shows `action`.
    MenuItemAccessible(QWidget* owner, QAction* action);

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text kind, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& action) override;
    QStringList keyBindingsForAction(const QString& action) const override;

  private:
    QPointer<QWidget> owner_;
    QPointer<QAction> action_;
};

// The menu bar or menu that shows `action`, or null when none does.
QWidget* menu_owner(const QAction* action);

// The menu bar, whose children are its entries whatever their roles (Qt's
// own menu bar finds only children of the menu item role).
class MenuBarAccessible : public QAccessibleWidget {
  public:
    explicit MenuBarAccessible(QMenuBar* bar);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

  private:
    QMenuBar* bar() const;
};

}  // namespace zorva
