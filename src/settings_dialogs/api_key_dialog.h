#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zorva {

// "Klucz API": asks the person for their RapidAPI key. The field hides what
// is typed unless "Pokaż klucz" is ticked; "Zapisz" (Return) hands the text,
// trimmed, to `save`, which keeps it and says whether the dialog may close;
// "Anuluj" (Escape) closes it with nothing kept. The key appears nowhere
// but in the field.
class ApiKeyDialog : public QDialog {
    Q_OBJECT
  public:
    static const QString kHelpAddress;  // where a key is to be had

    using Save = std::function<bool(const QString& key)>;
    ApiKeyDialog(QWidget* owner, Save save);

    // A note under the field (why saving may change nothing, or that no
    // keyring answers); an empty text hides it.
    void set_notice(const QString& text);
    QString notice() const;

    QLabel* label_opis = nullptr;
    QPushButton* btn_jak_zdobyc = nullptr;
    QLineEdit* edit_klucz = nullptr;
    QCheckBox* check_pokaz = nullptr;
    QLabel* label_uwaga = nullptr;
    QPushButton* btn_zapisz = nullptr;
    QPushButton* btn_anuluj = nullptr;

  private:
    void on_save();

    Save save_;
};

}  // namespace zorva
