#pragma once

#include <QString>

namespace zorva {

// What a lookup or a report says when the program has no API key: it sends
// nothing and points to the dialog.
QString no_api_key_text();

// The lookup's status for an answer status other than 200: 401 and 403 say
// the key was refused and where to change it, any other is "Błąd API: N".
QString api_status_text(int status);

}  // namespace zorva
