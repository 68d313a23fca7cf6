/*
 * Shows the program's message boxes and save dialog through one replaceable object. The free
 * functions such as show_info call dialogs(), which returns the replacement set by set_dialogs or
 * else the one real QtDialogs, and that object builds and runs the Qt widgets. Plain messages and
 * the offer to open a saved file are first checked against close_requested(), so they are dropped
 * once the program is closing. Each box or dialog is modal and lives just for the call that shows
 * it.
 */
#include "dialogs/dialogs.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "dialogs/close_request.h"
#include "dialogs/save_file_types.h"
#include "placement/screen_fit.h"

namespace zorva {
namespace {

// There is no default case, so a compiler can warn when a new MessageKind is not handled; the
// return after the switch covers values outside the enum.
QMessageBox::Icon icon_for(MessageKind kind) {
    switch (kind) {
        case MessageKind::Information:
            return QMessageBox::Information;
        case MessageKind::Warning:
            return QMessageBox::Warning;
        case MessageKind::Error:
            return QMessageBox::Critical;
        case MessageKind::Question:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

class QtDialogs final : public Dialogs {
  public:
    void show_message(QWidget* parent, MessageKind kind, const QString& title,
                      const QString& text) override {
        // The temporary unique_ptr lives to the end of the full expression, so the box exists
        // throughout exec() and is destroyed right after it.
        make_message_box(parent, kind, title, text)->exec();
    }

    bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) override {
        // Built directly, because make_message_box gives its box an OK button. Closing the box or
        // pressing Escape counts as No, the single button with the reject meaning, and so returns
        // false.
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                        parent);
        box.setTextFormat(Qt::PlainText);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    }

    bool offer_to_open(QWidget* parent, const QString& title, const QString& text) override {
        const std::unique_ptr<QMessageBox> box =
            make_message_box(parent, MessageKind::Information, title, text);
        QPushButton* open = box->addButton(QStringLiteral("Otwórz"), QMessageBox::ActionRole);
        box->setDefaultButton(QMessageBox::Ok);
        // Qt finds no escape button by itself among an OK and an action button, and would then
        // ignore Escape and the close button. Naming OK makes both mean "do not open".
        box->setEscapeButton(QMessageBox::Ok);
        box->exec();
        // The result of exec() is not a usable standard value for a button added by text, so the
        // clicked button is compared by pointer.
        return box->clickedButton() == open;
    }

    SaveFileChoice choose_save_file(const SaveFileRequest& request) override {
        QFileDialog dialog(request.parent, request.title);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // AnyFile lets the user name a file that does not exist yet.
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilters(request.name_filters);
        dialog.setDefaultSuffix(request.default_suffix);
        if (!request.folder.isEmpty()) {
            dialog.setDirectory(request.folder);
        }
        if (!request.selected_filter.isEmpty()) {
            dialog.selectNameFilter(request.selected_filter);
        }
        dialog.selectFile(request.initial_name);
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog, &request](const QString& filter) {
                             // Capturing by reference is sound because `dialog` and `request` both
                             // outlive exec(), during which the signal arrives.
                             follow_filter(dialog, request.name_filters, filter);
                         });
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            // Both fields are empty on cancel, and callers recognise it by the empty path.
            return {};
        }
        return {dialog.selectedFiles().constFirst(), dialog.selectedNameFilter()};
    }

  private:
    // A new file type: names typed without an extension get its own, and a
    // proposed name ending in another offered type's extension takes its.
    static void follow_filter(QFileDialog& dialog, const QStringList& filters,
                              const QString& filter) {
        const QString suffix = filter_suffix(filter);
        // A type such as "(*)" has no extension, and the previous default suffix then stays in
        // force.
        if (!suffix.isEmpty()) {
            dialog.setDefaultSuffix(suffix);
        }
        // The dialog's own name field: what the user typed so far.
        if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            // When the dialog has no such child widget this step is skipped, and only the default
            // suffix follows the new type.
            name->setText(name_for_filter(name->text(), filters, filter));
        }
    }
};

// Returns a reference to the pointer itself, so set_dialogs can assign through it while dialogs()
// reads it.
Dialogs*& replacement_dialogs() {
    static Dialogs* replacement = nullptr;
    return replacement;
}

}  // namespace

std::unique_ptr<QMessageBox> make_message_box(QWidget* parent, MessageKind kind,
                                              const QString& title, const QString& text) {
    std::unique_ptr<QMessageBox> box =
        std::make_unique<ScreenFitMessageBox>(icon_for(kind), title, text, QMessageBox::Ok, parent);
    // Messages carry server texts and error descriptions: never rich text.
    box->setTextFormat(Qt::PlainText);
    return box;
}

Dialogs& dialogs() {
    static QtDialogs real;
    // Looked up on each call, so a replacement takes effect at once; it must stay alive until
    // set_dialogs is called again.
    if (Dialogs* replacement = replacement_dialogs()) {
        return *replacement;
    }
    return real;
}

void set_dialogs(Dialogs* replacement) {
    replacement_dialogs() = replacement;
}

namespace {

// After a close request the action that waited unwinds quietly: the
// program is about to end, and a box would hold it open.
void show_message_unless_closing(QWidget* parent, MessageKind kind, const QString& title,
                                 const QString& text) {
    if (!close_requested()) {
        dialogs().show_message(parent, kind, title, text);
    }
}

}  // namespace

void show_info(QWidget* parent, const QString& title, const QString& text) {
    show_message_unless_closing(parent, MessageKind::Information, title, text);
}

void show_warning(QWidget* parent, const QString& title, const QString& text) {
    show_message_unless_closing(parent, MessageKind::Warning, title, text);
}

void show_error(QWidget* parent, const QString& title, const QString& text) {
    show_message_unless_closing(parent, MessageKind::Error, title, text);
}

bool ask_question(QWidget* parent, const QString& title, const QString& text) {
    return dialogs().ask_yes_no(parent, title, text);
}

bool show_info_with_open(QWidget* parent, const QString& title, const QString& text) {
    // While closing, the result is false without a box, the same as if the user had chosen OK.
    return !close_requested() && dialogs().offer_to_open(parent, title, text);
}

}  // namespace zorva
