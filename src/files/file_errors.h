#pragma once

#include <QString>

namespace zorva {

// What an operating-system error number means for a file being saved, in a
// few Polish words ("brak miejsca na dysku"). "Nieznany błąd" only when
// there is no error number at all.
QString describe_file_error(int error_number);

}  // namespace zorva
