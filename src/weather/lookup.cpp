#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <stdexcept>

#include "app/busy_button.h"
#include "app/dialogs.h"
#include "app/label_style.h"
#include "app/stacking.h"
#include "app/zorva_app.h"
#include "net/request_failure.h"
#include "net/weather_api.h"
#include "selection/date_rules.h"
#include "selection/localities.h"
#include "selection/read_only_combo.h"
#include "weather/day_answer.h"
#include "weather/value_labels.h"
#include "weather/value_text.h"

namespace zorva {
namespace {

const QString kBusyText = QStringLiteral("Ładowanie...");

}  // namespace

void ZorvaApp::pobierz_dane() {
    const QString day = combo_dzien->text();
    const QString month = combo_miesiac->text();
    const QString year = combo_rok->text();
    const QString place = combo_miasto->text();
    if (day.isEmpty() || month.isEmpty() || year.isEmpty() || place.isEmpty()) {
        show_warning(root, QStringLiteral("Błąd"),
                     QStringLiteral("Wybierz pełną datę oraz miejscowość."));
        return;
    }
    QDate date;
    try {
        date = build_date_from_combos(combo_dzien, combo_miesiac, combo_rok);
    } catch (const std::invalid_argument&) {
        show_error(root, QStringLiteral("Błąd"), QStringLiteral("Nieprawidłowa data."));
        return;
    }
    const Locality* locality = find_locality(place);
    if (locality == nullptr) {
        // The list offers only known places; a text set from elsewhere is no place.
        show_warning(root, QStringLiteral("Błąd"),
                     QStringLiteral("Wybierz pełną datę oraz miejscowość."));
        return;
    }

    set_placed(loading_label, true);
    const BusyButton busy(btn_sprawdz, kBusyText, root);

    try {
        const HttpResponse answer =
            day_query(*http_meteostat, settings.api_host, locality->lat, locality->lon, date);
        if (answer.status != 200) {
            show_weather_outcome(QStringLiteral("Błąd API: %1").arg(answer.status), "red", false);
        } else if (const std::optional<nlohmann::json> record = first_daily_record(answer)) {
            for (const ValueLabelText& text : VALUE_LABELS()) {
                const QString key = QLatin1String(text.key);
                labels_temp.at(key)->setText(value_label_text(key, fmt_member(*record, text.key)));
            }
            set_active_colors();
            show_weather_outcome(QStringLiteral("Dane pobrane"), "green", true);
        } else {
            show_weather_outcome(QStringLiteral("Brak danych dla tej daty"), "red", false);
        }
    } catch (const std::exception& failure) {
        show_weather_outcome(QStringLiteral("Błąd połączenia: ") + describe(failure), "red", false);
    }

    set_placed(loading_label, false);
}

void ZorvaApp::show_weather_outcome(const QString& text, const char* colour, bool keep_values) {
    set_status(text, colour);
    if (!keep_values) {
        set_placeholders();
    }
}

}  // namespace zorva
