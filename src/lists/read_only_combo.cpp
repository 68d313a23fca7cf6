#include "lists/read_only_combo.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include "access/accessibility.h"
#include "lists/type_ahead.h"
#include "look/constants.h"

namespace zorva {

ReadOnlyCombo::ReadOnlyCombo(int width_chars, QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    setFont(COMBO_FONT);
    setMinimumContentsLength(width_chars);
    // Entries have no icons; no room is kept for one.
    setIconSize(QSize(0, 0));
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMaxVisibleItems(12);
    // Entries drawn as menu items (Qt's way for a list under a style sheet)
    // ignore the selection colours: the entry Return would take did not
    // stand out. Drawn as list items, they take the look's highlight.
    setItemDelegate(new QStyledItemDelegate(this));
    connect(this, &QComboBox::activated, this, [this](int index) {
        show_text(itemText(index));
        emit picked(text_);
    });
    use_program_interface(this);
}

void ReadOnlyCombo::set_text(const QString& text) {
    show_text(text);
}

void ReadOnlyCombo::show_text(const QString& text) {
    const bool changed = text != text_;
    text_ = text;
    sync_index();
    update();
    if (changed && !text_.isEmpty()) {
        // How a screen reader learns the new entry (see ListAccessible).
        QAccessibleTextInsertEvent put_in(this, 0, text_);
        QAccessible::updateAccessibility(&put_in);
    }
}

QStringList ReadOnlyCombo::entries() const {
    QStringList all;
    if (showing_note_) {
        return all;
    }
    for (int i = 0; i < count(); ++i) {
        all << itemText(i);
    }
    return all;
}

void ReadOnlyCombo::set_entries(const QStringList& entries) {
    const QSignalBlocker quiet(this);
    clear();
    addItems(entries);
    showing_note_ = entries.isEmpty() && !empty_note_.isEmpty();
    if (showing_note_) {
        addItem(empty_note_);
        if (auto* items = qobject_cast<QStandardItemModel*>(model())) {
            items->item(0)->setEnabled(false);
        }
    }
    sync_index();
}

void ReadOnlyCombo::set_empty_note(const QString& note) {
    const QStringList kept = entries();
    empty_note_ = note;
    set_entries(kept);
    update();
}

void ReadOnlyCombo::pick(const QString& entry) {
    const int index = findText(entry);
    if (index < 0) {
        return;
    }
    setCurrentIndex(index);
    emit activated(index);
}

void ReadOnlyCombo::sync_index() {
    // The drop-down opens on the shown entry, or on none when the text is not one.
    const QSignalBlocker quiet(this);
    const int index = findText(text_);
    setCurrentIndex(index);
    // A screen reader takes a list's value from the selected entry of the
    // list that drops down, also while it is closed.
    QItemSelectionModel* selection = view()->selectionModel();
    if (index >= 0) {
        selection->select(model()->index(index, modelColumn()),
                          QItemSelectionModel::ClearAndSelect);
    } else {
        selection->clearSelection();
    }
}

void ReadOnlyCombo::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    const bool printable = !typed.isEmpty() && typed.front().isPrint();
    const bool plain = (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0;
    if (printable && !plain) {
        // A letter with Ctrl or Alt is no search; a shortcut would have taken it.
        event->ignore();
        return;
    }
    // Space opens the list, as it does in Qt.
    if (!printable || typed.front().isSpace() || showing_note_) {
        QComboBox::keyPressEvent(event);
        return;
    }
    if (!typing_.isValid() || typing_.elapsed() > QApplication::keyboardInputInterval()) {
        typed_.clear();
    }
    typing_.start();
    typed_ += typed;
    const int index = type_ahead_match(entries(), findText(text_), typed_);
    if (index >= 0 && itemText(index) != text_) {
        emit activated(index);
    }
    event->accept();
}

void ReadOnlyCombo::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText = text_;
    if (text_.isEmpty() && showing_note_) {
        option.currentText = empty_note_;
    }
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

}  // namespace zorva
