#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace zorva {

// Every released version with its changes, newest first.
extern const std::vector<std::pair<QString, QStringList>> ZMIANY;

// "Wersja {key}" and one "- {entry}" line per change, an empty line after
// each version, versions ordered by their keys as text, descending.
QString change_log_text();

}  // namespace zorva
