#pragma once

#include <QString>

namespace zorva {

// What the system keyring (the Secret Service of GNOME Keyring, KWallet,
// KeePassXC…) answered about one of the program's entries under service
// "zorva": "api_key", the RapidAPI key, or "archive_password", the password
// of the archive's PostgreSQL server.
struct KeyringAnswer {
    enum class Kind {
        Done,         // read, stored or removed
        NoEntry,      // the keyring answered and holds no key
        Unavailable,  // no keyring answered, or it refused: locked, denied, headless
    };
    Kind kind = Kind::Unavailable;
    // The key or password read; empty unless a read was Done. A secret:
    // never print it.
    QString key;
    // Why the keyring was unavailable, in the keyring's own words.
    QString problem;
};

// Each call waits for the keyring's answer, running the event loop, for at
// most a minute: long enough for a person to unlock it when asked.
KeyringAnswer read_key_from_keyring();
KeyringAnswer store_key_in_keyring(const QString& key);
// Removing an entry that is not there is Done too.
KeyringAnswer remove_key_from_keyring();

KeyringAnswer read_archive_password();
KeyringAnswer store_archive_password(const QString& password);
KeyringAnswer remove_archive_password();

}  // namespace zorva
