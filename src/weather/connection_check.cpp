// The connection check: its probe goes out when the program is made, runs
// under the splash and is collected at build step 11, which shows its outcome
// in the status row.
#include <QLabel>

#include "app/zorva_app.h"
#include "net/weather_api.h"

namespace zorva {

void ZorvaApp::start_connection_check() {
    connection_check_ = start_connection_probe(*http_meteostat, settings.api_host);
}

void ZorvaApp::sprawdz_polaczenie() {
    if (!connection_check_) {
        start_connection_check();
    }
    const std::unique_ptr<PendingRequest> check = std::move(connection_check_);
    try {
        const HttpResponse answer = check->result();
        if (answer.status < 500) {
            set_status(QStringLiteral("Połączenie z Meteostat OK"), "green");
            pomoc_ikona->hide();
        } else {
            set_status(QStringLiteral("Błąd serwera Meteostat"), "red");
            pomoc_ikona->show();
        }
    } catch (...) {
        // Whatever kept the probe from an answer, the user learns only that
        // the service cannot be reached.
        set_status(QStringLiteral("Brak połączenia z Meteostat"), "red");
        pomoc_ikona->show();
    }
}

}  // namespace zorva
