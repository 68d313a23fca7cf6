#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

#include "archive/archive_location.h"

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;

namespace zorva {

// Where the person wants the archive, as the dialog's fields say it.
struct ArchiveChoice {
    bool server = false;
    // The ARCHIVE setting to write: empty for the default file on this
    // computer, else a file path or a server's URI (never with a password).
    QString setting;
    // The server's password as typed: a secret, never printed or written to a file.
    QString password;
};

// What "Sprawdź połączenie" came to, in one line.
struct ServerCheck {
    bool connected = false;
    QString text;
};

// "Archiwum": which archive is in use and what it holds, and the choice
// between the file on this computer and a PostgreSQL server, whose fields
// take input only while the server is chosen. "Sprawdź połączenie" hands
// the server as filled in to `check`; "Zapisz" (Return) hands the choice to
// `save`, which keeps it and says whether the dialog may close; "Anuluj"
// (Escape) closes it with nothing kept. Every text from outside (paths,
// server names, the server's own words) is shown as plain text.
class ArchiveDialog : public QDialog {
    Q_OBJECT
  public:
    using Check = std::function<ServerCheck(const ArchiveChoice& choice)>;
    using Save = std::function<bool(const ArchiveChoice& choice)>;
    static constexpr int kDefaultPort = 5432;
    static const QString kDefaultDatabase;

    // `setting` is ARCHIVE as the settings file holds it: the choice and
    // the server's fields start from it.
    ArchiveDialog(QWidget* owner, const QString& setting, Check check, Save save);

    // The archive in use, and what it holds or why it cannot be read.
    void set_in_use(const QString& where, const QString& contents);
    // The kept password, so that saving again keeps it.
    void set_password(const QString& password);
    // A note above the buttons (why saving may change nothing, or that the
    // password cannot be kept); an empty text hides it.
    void set_notice(const QString& text);
    QString notice() const;
    // The last line "Sprawdź połączenie" or "Zapisz" wrote; empty when none.
    QString result() const;

    // The choice as filled in; nothing, with the reason shown, when the
    // server is chosen without its name.
    std::optional<ArchiveChoice> choice();

    QLabel* label_w_uzyciu = nullptr;
    QLabel* label_zawartosc = nullptr;
    QRadioButton* radio_lokalne = nullptr;
    QRadioButton* radio_serwer = nullptr;
    QLineEdit* edit_serwer = nullptr;
    QSpinBox* spin_port = nullptr;
    QLineEdit* edit_baza = nullptr;
    QLineEdit* edit_uzytkownik = nullptr;
    QLineEdit* edit_haslo = nullptr;
    QPushButton* btn_sprawdz = nullptr;
    QLabel* label_wynik = nullptr;
    QLabel* label_uwaga = nullptr;
    QPushButton* btn_zapisz = nullptr;
    QPushButton* btn_anuluj = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void build();
    // As tall as the content, within the screen's free height.
    void fit_to_screen();
    void fill_from_setting();
    void follow_choice();
    void show_result(const QString& text, bool problem);
    void on_check();
    void on_save();
    // The server's fields as they are now, for telling whether they changed.
    ServerAddress typed_server() const;

    QWidget* body_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QString setting_;
    ArchiveLocation location_;
    // The fields as the setting filled them: while they stay so, the setting
    // is kept as written, with what the fields do not show (sslmode…).
    ServerAddress filled_;
    Check check_;
    Save save_;
};

}  // namespace zorva
