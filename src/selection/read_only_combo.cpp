#include "selection/read_only_combo.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include "app/accessibility.h"
#include "app/constants.h"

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
        text_ = itemText(index);
        sync_index();
        update();
        emit picked(text_);
    });
    use_program_interface(this);
}

void ReadOnlyCombo::set_text(const QString& text) {
    text_ = text;
    sync_index();
    update();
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
