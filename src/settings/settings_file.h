#pragma once

#include <QString>

namespace zorva {

// The settings file, $XDG_CONFIG_HOME/zorva/zorva.ini (by default
// ~/.config/zorva/zorva.ini): INI keys outside any section, read by Qt's INI
// reader and written here line by line, so that a person's own lines and
// comments stay as they wrote them.
QString settings_file_path();

// The value of `key` in the settings file, trimmed; empty when the file or
// the key is missing.
QString read_setting(const QString& key);

// True when the settings file has a line for `key`.
bool settings_file_has(const QString& key);

// The settings file's text with its lines for `key` replaced by one holding
// `value`, or removed when `value` is empty. Every other line stays as it
// was; a new key goes first, where the INI reader counts it among the
// general settings. The value is quoted, so that the reader takes it as one
// text whatever it holds (a comma would otherwise make it a list).
QString settings_text_with(const QString& text, const QString& key, const QString& value);

// Keeps `value` under `key` in the settings file (empty removes it). The
// file is replaced whole and is readable and writable only by its owner
// (0600), since it may hold the API key. Throws std::runtime_error with a
// Polish description on failure, leaving the old file as it was.
void write_setting(const QString& key, const QString& value);

}  // namespace zorva
