#pragma once

#include <QAccessibleWidget>

namespace zorva {

class ReadOnlyCombo;

// What a screen reader learns of a drop-down list: its name is what it
// holds (its accessible name: "Dzień", "Od: miesiąc"), its value the entry
// it shows, and its one child the list that drops down. Qt's own interface
// names a list by its value on Linux, so a reader would hear "15" and never
// "Dzień".
//
// Orca reads a closed Qt list's value from its text, not from Qt's value
// (Qt 6.4's bridge offers a list no selection), so the shown entry is also
// the list's read-only text, all of it selected: a new entry then arrives
// as selected text put in, which Orca says (`ReadOnlyCombo` reports it).
// The list is spoken by its own name: Orca prefers a label over the name, so
// the list does not name its label; the label still names the list it is for.
class ListAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit ListAccessible(ReadOnlyCombo* list);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override;

    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;

    // The shown entry as a read-only text, wholly selected.
    void selection(int index, int* start, int* end) const override;
    int selectionCount() const override;
    void addSelection(int start, int end) override;
    void removeSelection(int index) override;
    void setSelection(int index, int start, int end) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int start, int end) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int start, int end) override;
    QString attributes(int offset, int* start, int* end) const override;

  private:
    ReadOnlyCombo* list() const;
};

}  // namespace zorva
