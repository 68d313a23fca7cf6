#include "app/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QWidget>

#include "app/menu_item_accessible.h"
#include "selection/list_accessible.h"
#include "selection/read_only_combo.h"

namespace zorva {
namespace {

const char* const kDecorative = "zorva_decorative";

// Present in the tree (its row keeps its place among the row's children)
// but without a name and never showing, so a reader says nothing of it.
class DecorationAccessible : public QAccessibleWidget {
  public:
    explicit DecorationAccessible(QWidget* picture)
        : QAccessibleWidget(picture, QAccessible::Graphic) {}

    QString text(QAccessible::Text) const override { return {}; }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        state.focusable = false;
        return state;
    }
};

QAccessibleInterface* program_interfaces(const QString& class_name, QObject* object) {
    if (class_name == QLatin1String(ReadOnlyCombo::staticMetaObject.className())) {
        if (auto* list = qobject_cast<ReadOnlyCombo*>(object)) {
            return new ListAccessible(list);
        }
    }
    if (class_name == QLatin1String("QAction")) {
        if (auto* action = qobject_cast<QAction*>(object)) {
            if (QWidget* owner = menu_owner(action)) {
                return new MenuItemAccessible(owner, action);
            }
        }
    }
    if (object != nullptr && object->isWidgetType() && object->property(kDecorative).toBool() &&
        class_name == QLatin1String(object->metaObject()->className())) {
        return new DecorationAccessible(static_cast<QWidget*>(object));
    }
    return nullptr;
}

bool is_program_interface(QAccessibleInterface* interface) {
    return dynamic_cast<ListAccessible*>(interface) != nullptr ||
           dynamic_cast<MenuItemAccessible*>(interface) != nullptr ||
           dynamic_cast<DecorationAccessible*>(interface) != nullptr;
}

}  // namespace

void install_accessible_interfaces() {
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(program_interfaces);
    }
}

void use_program_interface(QObject* object) {
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(object);
    if (interface != nullptr && !is_program_interface(interface)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(interface));
    }
}

void mark_decorative(QWidget* picture) {
    picture->setProperty(kDecorative, true);
    use_program_interface(picture);
}

void mark_view_item(QAction* item, bool shown) {
    item->setCheckable(true);
    item->setChecked(shown);
}

}  // namespace zorva
