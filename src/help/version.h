#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace zorva {

// One whole number of a version, of any length: its sign and its digits
// without leading zeros ("0" for zero, which is never negative).
struct VersionPiece {
    bool negative = false;
    std::string digits = "0";
};

using VersionSequence = std::vector<VersionPiece>;

// The text split at every ".", each piece read as a decimal whole number
// (blanks around it and one leading sign allowed). Any piece that is not
// such a number, an empty one included, makes the whole result (0).
VersionSequence parse_version(const QString& text);

// <0 when `a` is older than `b`, 0 when equal, >0 when newer. Pieces compare
// by value; when one sequence starts the other, the shorter is older.
int compare_versions(const VersionSequence& a, const VersionSequence& b);

// The text of the version file's "version" member as the user sees it:
// a text trimmed, a number as its shortest text (2.10 gives "2.1"), a
// missing member empty, and any other value its JSON text.
QString version_text(const nlohmann::json& version_file);

}  // namespace zorva
