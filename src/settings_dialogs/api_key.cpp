#include <QLineEdit>
#include <QMainWindow>
#include <stdexcept>

#include "app/zorva_app.h"
#include "dialogs/dialogs.h"
#include "keyring/key_file.h"
#include "keyring/keyring.h"
#include "net/weather_api.h"
#include "placement/window_placement.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings_dialogs/api_key_dialog.h"
#include "widgets/pop_up.h"

namespace zorva {
namespace {

QString notice_for(KeySource source, bool keyring_answers) {
    if (source == KeySource::Environment) {
        return QStringLiteral(
            "Program używa klucza ze zmiennej środowiskowej ZORVA_API_KEY. Ma ona "
            "pierwszeństwo: dopóki jest ustawiona, zapisanie klucza tutaj niczego nie zmieni.");
    }
    if (!keyring_answers) {
        return QStringLiteral(
            "Systemowy pęk kluczy nie odpowiada. Klucz można zamiast tego zapisać w pliku "
            "ustawień, dostępnym tylko dla Ciebie — przy zapisie program o to zapyta.");
    }
    if (source == KeySource::SettingsFile) {
        return QStringLiteral(
            "Program używa klucza API_KEY z pliku ustawień zorva.ini. Ma on pierwszeństwo "
            "przed pękiem kluczy: dopóki tam jest, zapisanie klucza tutaj niczego nie zmieni.");
    }
    return {};
}

}  // namespace

void ZorvaApp::read_keyring_key() {
    if (!settings.api_key.isEmpty()) {
        return;
    }
    const KeyringAnswer answer = read_key_from_keyring();
    keyring_answers = answer.kind != KeyringAnswer::Kind::Unavailable;
    if (answer.kind == KeyringAnswer::Kind::Done) {
        settings.api_key = answer.key;
        settings.api_key_source = KeySource::Keyring;
    }
}

void ZorvaApp::use_api_key(const QString& kept_key) {
    // The environment and the settings file keep the last word.
    const Settings fresh = load_settings();
    if (!fresh.api_key.isEmpty()) {
        settings.api_key = fresh.api_key;
        settings.api_key_source = fresh.api_key_source;
    } else {
        settings.api_key = kept_key;
        settings.api_key_source = kept_key.isEmpty() ? KeySource::None : KeySource::Keyring;
    }
    http_meteostat->set_default_headers(api_headers(settings));
}

bool ZorvaApp::zapisz_klucz_api(const QString& key) {
    const KeyringAnswer answer =
        key.isEmpty() ? remove_key_from_keyring() : store_key_in_keyring(key);
    if (answer.kind != KeyringAnswer::Kind::Unavailable) {
        keyring_answers = true;
        use_api_key(key);
        return true;
    }
    keyring_answers = false;
    if (api_key_dialog) {
        api_key_dialog->set_notice(notice_for(settings.api_key_source, keyring_answers));
    }
    QWidget* owner = api_key_dialog ? static_cast<QWidget*>(api_key_dialog) : root;
    // Without a keyring the settings file is the program's store: removing
    // the key removes it there, keeping one asks first.
    if (!key.isEmpty() &&
        !ask_question(owner, QStringLiteral("Klucz API"),
                      QStringLiteral("Systemowy pęk kluczy nie odpowiada:\n%1\n\nZapisać klucz "
                                     "w pliku ustawień?\n%2\n(plik będzie dostępny tylko dla "
                                     "Ciebie)")
                          .arg(answer.problem, settings_file_path()))) {
        return false;
    }
    try {
        if (!key.isEmpty() || settings_file_holds_key()) {
            write_key_to_settings_file(key);
        }
    } catch (const std::exception& failure) {
        show_error(owner, QStringLiteral("Błąd"),
                   QStringLiteral("Nie udało się zapisać klucza:\n") +
                       QString::fromStdString(failure.what()));
        return false;
    }
    use_api_key(QString());
    return true;
}

void ZorvaApp::pokaz_klucz_api() {
    if (api_key_dialog) {
        api_key_dialog->raise();
        api_key_dialog->activateWindow();
        return;
    }
    auto* dialog =
        new ApiKeyDialog(root, [this](const QString& key) { return zapisz_klucz_api(key); });
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    return_keys_on_hide(dialog, root);
    dialog->set_notice(notice_for(settings.api_key_source, keyring_answers));
    api_key_dialog = dialog;
    dialog->adjustSize();
    center_window(dialog, root);
    dialog->open();
    dialog->edit_klucz->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace zorva
