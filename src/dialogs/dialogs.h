#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QMessageBox;
class QWidget;

namespace zorva {

enum class MessageKind { Information, Warning, Error, Question };

struct SaveFileRequest {
    QWidget* parent = nullptr;
    QString title;
    QString initial_name;
    QStringList name_filters;  // e.g. "PDF (*.pdf)"
    QString default_suffix;    // without the dot, for the first type
    QString folder;            // where the dialog opens; empty: wherever the toolkit likes
    QString selected_filter;   // the type selected at first; empty: the first
    // When several types are offered, a change of type gives the proposed
    // name that type's extension, and names typed without one get it.
};

// What the user chose in a save dialog: an empty path when they cancelled,
// and the file type selected when they confirmed.
struct SaveFileChoice {
    QString path;
    QString filter;
};

// Every modal message box and save dialog of the program goes through here,
// so tests can answer them and read what the user would have seen.
class Dialogs {
  public:
    virtual ~Dialogs() = default;
    // Returns when the user has dismissed the box.
    virtual void show_message(QWidget* parent, MessageKind kind, const QString& title,
                              const QString& text) = 0;
    // A question with the answers yes and no; true for yes.
    virtual bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) = 0;
    // An information box with "OK" (the default) and "Otwórz"; true when the
    // user chose "Otwórz".
    virtual bool offer_to_open(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual SaveFileChoice choose_save_file(const SaveFileRequest& request) = 0;
    // The chosen path, or an empty text when the user cancelled.
    QString ask_save_file_name(const SaveFileRequest& request) {
        return choose_save_file(request).path;
    }
};

Dialogs& dialogs();

// The standard box the real dialogs show for a message, not yet shown.
std::unique_ptr<QMessageBox> make_message_box(QWidget* parent, MessageKind kind,
                                              const QString& title, const QString& text);
// Replaces the real dialogs; null puts them back. The caller keeps ownership.
void set_dialogs(Dialogs* replacement);

void show_info(QWidget* parent, const QString& title, const QString& text);
void show_warning(QWidget* parent, const QString& title, const QString& text);
void show_error(QWidget* parent, const QString& title, const QString& text);
bool ask_question(QWidget* parent, const QString& title, const QString& text);
// The information box that ends a save, with "Otwórz" beside "OK"; true when
// the user chose "Otwórz".
bool show_info_with_open(QWidget* parent, const QString& title, const QString& text);

}  // namespace zorva
