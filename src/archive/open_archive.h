#pragma once

#include <QString>
#include <memory>

#include "archive/archive_location.h"
#include "archive/record_archive.h"

namespace zorva {

// The archive the setting names: the default SQLite file when it names
// none, that file, or the PostgreSQL server (with `password` from the
// keyring, if any). A setting that cannot be read gives an archive that is
// skipped, with one line on standard error at first use: records are never
// kept somewhere the person did not choose.
std::unique_ptr<RecordArchive> open_record_archive(const QString& setting,
                                                   const QString& password = {});

}  // namespace zorva
