/*
 * Supplies the accessible interfaces a screen reader gets for the program's own widgets and menu
 * entries. Once install_accessible_interfaces() has registered it, program_interfaces() is called
 * by Qt with an object and a class name, and chooses by that name or by a dynamic property on the
 * widget. The mark_ functions for pictures, dialogs and links set such a property, then drop an
 * interface Qt had already built without it, so that the next query comes back to the factory.
 * Returning null leaves the object to Qt's own interfaces.
 */
#include "access/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QWidget>

#include "access/announcer.h"
#include "access/menu_item_accessible.h"
#include "lists/list_accessible.h"
#include "lists/read_only_combo.h"
#include "rules/spoken_name.h"

namespace zorva {
namespace {

// Names of dynamic properties: the mark_ functions write them and program_interfaces() reads them,
// so a plain widget can change its role without a subclass.
const char* const kDecorative = "zorva_decorative";
const char* const kLink = "zorva_link";
const char* const kDialog = "zorva_dialog";

// A window of the program's own: a dialog, whose texts a reader says with
// its title.
class DialogAccessible : public QAccessibleWidget {
  public:
    explicit DialogAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Dialog) {}
};

// A label that works as a link: named by its words, pressed by Return.
class LinkAccessible : public QAccessibleWidget {
  public:
    explicit LinkAccessible(QWidget* label) : QAccessibleWidget(label, QAccessible::Link) {}

    // The words are read through the "text" property, so any widget class that has one will do;
    // without it spoken_name() gets an empty string.
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            return spoken_name(widget()->property("text").toString());
        }
        return QAccessibleWidget::text(kind);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            // Return is sent as a key press to the widget itself, so a filter set by
            // activate_on_return() runs just as it does for the keyboard. The call is synchronous,
            // which lets the event live on the stack.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(widget(), &press);
        }
    }
};

// Present in the tree (its row keeps its place among the row's children)
// but without a name and never showing, so a reader says nothing of it.
class DecorationAccessible : public QAccessibleWidget {
  public:
    explicit DecorationAccessible(QWidget* picture)
        : QAccessibleWidget(picture, QAccessible::Graphic) {}

    QString text(QAccessible::Text) const override { return {}; }
    // The base state is kept except for these two flags.
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        state.focusable = false;
        return state;
    }
};

// An announcement: a notification named by its text, which a screen reader
// says when it is shown (see announcer.h).
class AnnouncementAccessible : public QAccessibleWidget {
  public:
    explicit AnnouncementAccessible(Notice* notice)
        : QAccessibleWidget(notice, QAccessible::Notification) {}

    QString text(QAccessible::Text kind) const override {
        // The text is fetched at the moment of asking, so a reused notice answers with its newest
        // text. The cast relies on the constructor taking a Notice.
        return kind == QAccessible::Name ? static_cast<Notice*>(widget())->text() : QString();
    }
};

// Qt asks first with the object's own class name, then with each base class in turn, until a
// factory answers. The new interface then belongs to Qt's cache.
QAccessibleInterface* program_interfaces(const QString& class_name, QObject* object) {
    if (class_name == QLatin1String(ReadOnlyCombo::staticMetaObject.className())) {
        if (auto* list = qobject_cast<ReadOnlyCombo*>(object)) {
            return new ListAccessible(list);
        }
    }
    if (class_name == QLatin1String(Notice::staticMetaObject.className())) {
        if (auto* notice = qobject_cast<Notice*>(object)) {
            return new AnnouncementAccessible(notice);
        }
    }
    if (class_name == QLatin1String("QMenuBar")) {
        if (auto* bar = qobject_cast<QMenuBar*>(object)) {
            return new MenuBarAccessible(bar);
        }
    }
    if (class_name == QLatin1String("QAction")) {
        if (auto* action = qobject_cast<QAction*>(object)) {
            // An action that sits on no menu or menu bar falls through to null.
            if (QWidget* owner = menu_owner(action)) {
                return new MenuItemAccessible(owner, action);
            }
        }
    }
    // Comparing with the object's own class name answers a marked widget in the first round,
    // before Qt's interface for a base such as QLabel is considered. An unset property reads as
    // false. With several marks on one widget, dialog wins over link, and link over decoration.
    if (object != nullptr && object->isWidgetType() && object->property(kDialog).toBool() &&
        class_name == QLatin1String(object->metaObject()->className())) {
        return new DialogAccessible(static_cast<QWidget*>(object));
    }
    if (object != nullptr && object->isWidgetType() && object->property(kLink).toBool() &&
        class_name == QLatin1String(object->metaObject()->className())) {
        return new LinkAccessible(static_cast<QWidget*>(object));
    }
    if (object != nullptr && object->isWidgetType() && object->property(kDecorative).toBool() &&
        class_name == QLatin1String(object->metaObject()->className())) {
        return new DecorationAccessible(static_cast<QWidget*>(object));
    }
    return nullptr;
}

// Must list each class the factory can return: one left out would be taken for Qt's and deleted by
// use_program_interface().
bool is_program_interface(QAccessibleInterface* interface) {
    return dynamic_cast<ListAccessible*>(interface) != nullptr ||
           dynamic_cast<MenuItemAccessible*>(interface) != nullptr ||
           dynamic_cast<DecorationAccessible*>(interface) != nullptr ||
           dynamic_cast<LinkAccessible*>(interface) != nullptr ||
           dynamic_cast<DialogAccessible*>(interface) != nullptr ||
           dynamic_cast<AnnouncementAccessible*>(interface) != nullptr ||
           dynamic_cast<MenuBarAccessible*>(interface) != nullptr;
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
    // The query itself creates and caches an interface if there was none, so with the property
    // already set it may bring the program's own, which stays.
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(object);
    if (interface != nullptr && !is_program_interface(interface)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(interface));
    }
}

void mark_decorative(QWidget* picture) {
    // The property has to be set before the query below, which may reach the factory that reads
    // it.
    picture->setProperty(kDecorative, true);
    use_program_interface(picture);
}

void mark_dialog(QWidget* window) {
    window->setProperty(kDialog, true);
    use_program_interface(window);
}

void mark_link(QWidget* label) {
    label->setProperty(kLink, true);
    use_program_interface(label);
}

void mark_view_item(QAction* item, bool shown) {
    // Being checkable also gives an entry without a menu the radio button role on the menu bar,
    // whether or not it is the shown one.
    item->setCheckable(true);
    item->setChecked(shown);
}

}  // namespace zorva
