#pragma once

#include <QString>

namespace zorva {

inline const QString DEFAULT_API_HOST = QStringLiteral("meteostat.p.rapidapi.com");
inline const QString DEFAULT_SITE_URL = QStringLiteral("https://zorva.pl");

// Where the API key in use came from. The environment and the settings file
// win over the keyring, so that administrators and tests keep the last word.
enum class KeySource { None, Environment, SettingsFile, Keyring };

// What the program is told at start-up. The API key is a secret: nothing may
// print, log or show it.
struct Settings {
    QString api_key;
    KeySource api_key_source = KeySource::None;
    QString api_host = DEFAULT_API_HOST;
    QString site_url = DEFAULT_SITE_URL;  // scheme and host, no trailing slash
    QString ca_file;                      // extra trusted certificates (PEM), optional
    // Where the record archive lives: empty for the SQLite file on this
    // computer, a file path, or a PostgreSQL connection URI (no password).
    QString archive;
    // ZORVA_ARCHIVE gave it: what the settings file says is not used.
    bool archive_from_environment = false;
};

// Reads ZORVA_API_KEY, ZORVA_API_HOST, ZORVA_SITE_URL, ZORVA_CA_FILE and
// ZORVA_ARCHIVE from the environment, then the keys API_KEY, API_HOST,
// SITE_URL, CA_FILE and ARCHIVE from
// the settings file (settings_file.h) for anything the environment leaves
// unset.
Settings load_settings();

}  // namespace zorva
