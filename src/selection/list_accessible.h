#pragma once

#include <QAccessibleWidget>

namespace zorva {

class ReadOnlyCombo;

// What a screen reader learns of a drop-down list: its name is what it
// holds (its accessible name: "Dzień", "Od: miesiąc"), its value the entry
// it shows, and its one child the list that drops down. Qt's own interface
// names a list by its value on Linux, so a reader would hear "15" and never
// "Dzień".
class ListAccessible : public QAccessibleWidget {
  public:
    explicit ListAccessible(ReadOnlyCombo* list);

    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;

  private:
    ReadOnlyCombo* list() const;
};

}  // namespace zorva
