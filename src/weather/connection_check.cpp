// The connection check: its probe goes out when the program is made, runs
// under the splash and is collected at build step 11, which shows its outcome
// in the status row.
#include <QLabel>
#include <QString>

#include "access/announcer.h"
#include "app/zorva_app.h"
#include "look/constants.h"
#include "net/weather_api.h"

namespace zorva {
namespace {

// At start the screen reader first says the window and the focused list;
// the check's outcome follows once the person has pressed no key this long.
constexpr int kQuietBeforeStatusMs = 3000;

}  // namespace

void ZorvaApp::start_connection_check() {
    connection_check_ = start_connection_probe(*http_meteostat, settings.api_host);
}

void ZorvaApp::sprawdz_polaczenie() {
    if (!connection_check_) {
        start_connection_check();
    }
    const std::unique_ptr<PendingRequest> check = std::move(connection_check_);
    QString status;
    try {
        const HttpResponse answer = check->result();
        if (answer.status < 500) {
            status = QStringLiteral("Połączenie z Meteostat OK");
            set_status(status, STATUS_SUCCESS_COLOUR);
            pomoc_ikona->hide();
        } else {
            status = QStringLiteral("Błąd serwera Meteostat");
            set_status(status, STATUS_FAILURE_COLOUR);
            pomoc_ikona->show();
        }
    } catch (...) {
        // Whatever kept the probe from an answer, the user learns only that
        // the service cannot be reached.
        status = QStringLiteral("Brak połączenia z Meteostat");
        set_status(status, STATUS_FAILURE_COLOUR);
        pomoc_ikona->show();
    }
    announcer->announce_when_quiet(status, kQuietBeforeStatusMs);
}

}  // namespace zorva
