#pragma once

#include <QString>

namespace zorva {

// The settings file's text with its API_KEY line replaced by one holding
// `key`, or with every API_KEY line removed when `key` is empty. Every other
// line stays as it was; a new key goes first, where the INI reader counts it
// among the general settings.
QString settings_text_with_key(const QString& text, const QString& key);

// Keeps the key in the settings file instead of the keyring, for when no
// keyring answers and the person agreed to it; an empty key removes it.
// The file is replaced whole, readable and writable only by its owner
// (0600) from the moment the key is written. Throws std::runtime_error with
// a description on failure, leaving the old file as it was.
void write_key_to_settings_file(const QString& key);

// True when the settings file has an API_KEY line.
bool settings_file_holds_key();

}  // namespace zorva
