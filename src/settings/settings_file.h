#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace zorva {

// The settings file, $XDG_CONFIG_HOME/zorva/zorva.ini (by default
// ~/.config/zorva/zorva.ini): INI keys outside any section, read by Qt's INI
// reader and written here line by line, so that a person's own lines and
// comments stay as they wrote them.
QString settings_file_path();

// The value of `key` in the settings file, trimmed; empty when the file or
// the key is missing.
QString read_setting(const QString& key);
// The same for several keys, the file read once: one value per key, in order.
QStringList read_settings(const QStringList& keys);

// True when the settings file has a line for `key`.
bool settings_file_has(const QString& key);

// The settings file's text with its lines for `key` replaced by one holding
// `value`, or removed when `value` is empty. Every other line stays as it
// was; a new key goes first, where the INI reader counts it among the
// general settings. The value is quoted and escaped, so that the reader
// takes it back as the one text it was: a comma does not make it a list,
// and a line break cannot start a line of its own.
QString settings_text_with(const QString& text, const QString& key, const QString& value);

// Keeps each value under its key in the settings file (an empty value
// removes the key), in one replacement of the file, and only when something
// changes. The file is replaced whole and is readable and writable only by
// its owner (0600), since it may hold the API key; a settings file that is a
// symbolic link is written where the link points, and an existing file that
// cannot be written is refused, as before. Throws std::runtime_error with a
// Polish description on failure, leaving the old file as it was.
void write_settings(const std::vector<std::pair<QString, QString>>& values);
void write_setting(const QString& key, const QString& value);

}  // namespace zorva
