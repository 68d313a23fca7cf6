#include <QMainWindow>
#include <QPointer>
#include <QRadioButton>
#include <QStringList>
#include <optional>
#include <stdexcept>

#include "app/zorva_app.h"
#include "archive/archive_location.h"
#include "archive/open_archive.h"
#include "archive/server_archive.h"
#include "dialogs/dialogs.h"
#include "keyring/keyring.h"
#include "placement/window_placement.h"
#include "settings/settings_file.h"
#include "settings_dialogs/archive_dialog.h"
#include "settings_dialogs/archive_texts.h"
#include "widgets/busy_cursor.h"
#include "widgets/pop_up.h"

namespace zorva {
namespace {

const QString kArchiveKey = QStringLiteral("ARCHIVE");

QString notice_for(bool from_environment, bool keyring_answers) {
    QStringList notes;
    if (from_environment) {
        notes << QStringLiteral(
            "Program używa archiwum wskazanego w zmiennej środowiskowej ZORVA_ARCHIVE. Ma ona "
            "pierwszeństwo: dopóki jest ustawiona, zapisanie wyboru tutaj niczego nie zmieni.");
    }
    if (!keyring_answers) {
        notes << QStringLiteral(
            "Systemowy pęk kluczy nie odpowiada, więc hasła serwera nie można w nim "
            "przechować. Zamiast tego można je wpisać do pliku ~/.pgpass.");
    }
    return notes.join(QStringLiteral("\n\n"));
}

}  // namespace

void ZorvaApp::open_archive() {
    QString password;
    if (archive_location(settings.archive).kind == ArchiveLocation::Kind::Server &&
        keyring_answers) {
        const KeyringAnswer answer = read_archive_password();
        keyring_answers = answer.kind != KeyringAnswer::Kind::Unavailable;
        if (answer.kind == KeyringAnswer::Kind::Done) {
            password = answer.key;
        }
    }
    record_archive = open_record_archive(settings.archive, password);
}

void ZorvaApp::pokaz_archiwum() {
    if (archive_dialog) {
        archive_dialog->raise();
        archive_dialog->activateWindow();
        return;
    }
    // The dialog edits what the settings file says, also while the
    // environment overrides it.
    const QString file_setting = read_setting(kArchiveKey);
    auto* dialog = new ArchiveDialog(
        root, file_setting,
        [this](const ArchiveChoice& choice) { return sprawdz_archiwum(choice); },
        [this](const ArchiveChoice& choice) { return zapisz_archiwum(choice); });
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    archive_dialog = dialog;
    return_keys_on_hide(dialog, root);
    {
        // A server that does not answer costs its connect time-out.
        const BusyCursor busy;
        record_archive->begin_action();
        const std::optional<ArchiveContents> contents = record_archive->contents();
        const auto* server = dynamic_cast<const ServerArchive*>(record_archive.get());
        dialog->set_in_use(
            archive_in_use_text(archive_location(settings.archive), record_archive->location()),
            archive_contents_text(contents, server ? server->last_problem() : QString()));
    }
    if (archive_location(file_setting).kind == ArchiveLocation::Kind::Server && keyring_answers) {
        const KeyringAnswer answer = read_archive_password();
        keyring_answers = answer.kind != KeyringAnswer::Kind::Unavailable;
        if (answer.kind == KeyringAnswer::Kind::Done) {
            dialog->set_password(answer.key);
        }
    }
    dialog->set_notice(notice_for(settings.archive_from_environment, keyring_answers));
    dialog->adjustSize();
    center_window(dialog, root);
    dialog->open();
    QWidget* first = dialog->radio_serwer->isChecked() ? static_cast<QWidget*>(dialog->radio_serwer)
                                                       : dialog->radio_lokalne;
    first->setFocus(Qt::ActiveWindowFocusReason);
}

ServerCheck ZorvaApp::sprawdz_archiwum(const ArchiveChoice& choice) {
    const ArchiveLocation location = archive_location(choice.setting);
    if (location.kind != ArchiveLocation::Kind::Server) {
        return {false, QStringLiteral("To nie jest adres serwera PostgreSQL.")};
    }
    ServerArchive archive(location.server, choice.password);
    archive.begin_action();
    const std::optional<ArchiveContents> contents = archive.contents();
    return {contents.has_value(), server_check_text(contents, archive.last_problem())};
}

bool ZorvaApp::zapisz_archiwum(const ArchiveChoice& choice) {
    QWidget* owner = archive_dialog ? static_cast<QWidget*>(archive_dialog) : root;
    try {
        write_setting(kArchiveKey, choice.setting);
    } catch (const std::exception& failure) {
        show_error(owner, QStringLiteral("Błąd"),
                   QStringLiteral("Nie udało się zapisać ustawienia archiwum:\n") +
                       QString::fromStdString(failure.what()));
        return false;
    }
    // The password goes to the keyring only; one the archive no longer
    // needs does not stay there.
    const bool keep_password = choice.server && !choice.password.isEmpty();
    std::optional<KeyringAnswer> answer;
    if (keep_password) {
        answer = store_archive_password(choice.password);
    } else if (choice.server || keyring_answers) {
        answer = remove_archive_password();
    }
    if (answer) {
        keyring_answers = answer->kind != KeyringAnswer::Kind::Unavailable;
    }

    // The environment keeps the last word, as at start.
    const Settings fresh = load_settings();
    settings.archive_from_environment = fresh.archive_from_environment;
    if (!fresh.archive_from_environment) {
        settings.archive = fresh.archive;
        record_archive =
            open_record_archive(settings.archive, choice.server ? choice.password : QString());
    }

    if (keep_password && !keyring_answers) {
        show_warning(owner, QStringLiteral("Archiwum"),
                     QStringLiteral("Wybór archiwum zapisano, ale hasła serwera nie można "
                                    "przechować, bo systemowy pęk kluczy nie odpowiada:\n%1\n\n"
                                    "Do zamknięcia programu hasło pozostaje tylko w jego "
                                    "pamięci. Aby było znane także po ponownym uruchomieniu, "
                                    "wpisz je do pliku ~/.pgpass.")
                         .arg(answer->problem));
    }
    return true;
}

}  // namespace zorva
