#include "settings_dialogs/api_key_texts.h"

namespace zorva {

QString no_api_key_text() {
    return QStringLiteral("Brak klucza API — wpisz go w menu Ustawienia → Klucz API…");
}

QString api_status_text(int status) {
    if (status == 401 || status == 403) {
        return QStringLiteral("Błąd API: %1 — nieprawidłowy klucz API (Ustawienia → Klucz API…)")
            .arg(status);
    }
    return QStringLiteral("Błąd API: %1").arg(status);
}

}  // namespace zorva
