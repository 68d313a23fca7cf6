#pragma once

#include <QString>
#include <optional>

#include "archive/archive_location.h"
#include "archive/record_archive.h"

namespace zorva {

// "1 dzień", "2 dni", "0 dni".
QString archive_days_text(qint64 days);

// A place as a person knows it: the locality's name when it is one of the
// program's, else its coordinates ("52.5, 21.0").
QString archive_place_text(const ArchivePlace& place);

// Which archive is in use: "Na tym komputerze: <path>", "Serwer PostgreSQL:
// <user@host:port/db>", or why the setting cannot be used. `shown` is the
// archive's own location().
QString archive_in_use_text(const ArchiveLocation& location, const QString& shown);

// What the archive holds: the days in all, then one line per place with its
// days, the program's localities first in the order of the locality list.
// When it cannot be read, one line saying so, with `problem` when known.
QString archive_contents_text(const std::optional<ArchiveContents>& contents,
                              const QString& problem);

// The outcome of "Sprawdź połączenie" in one line.
QString server_check_text(const std::optional<ArchiveContents>& contents, const QString& problem);

}  // namespace zorva
