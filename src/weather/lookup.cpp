#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <stdexcept>

#include "access/announcer.h"
#include "app/zorva_app.h"
#include "archive/stand_in_texts.h"
#include "archive/weather_source.h"
#include "dialogs/dialogs.h"
#include "lists/read_only_combo.h"
#include "look/constants.h"
#include "look/readable_colours.h"
#include "net/request_failure.h"
#include "placement/stacking.h"
#include "rules/spoken_weather.h"
#include "rules/value_text.h"
#include "selection/date_rules.h"
#include "selection/localities.h"
#include "settings_dialogs/api_key_texts.h"
#include "weather/value_labels.h"
#include "widgets/busy_button.h"
#include "widgets/label_style.h"

namespace zorva {
namespace {

const QString kBusyText = QStringLiteral("Ładowanie...");
const QString kSpokenWait = QStringLiteral("Ładowanie danych…");
// Kept free beside each value label's share of the window's width.
constexpr int kValueRoomMargin = 10;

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

    WeatherSource source(*http_meteostat, settings.api_host, *record_archive);
    if (settings.api_key.isEmpty()) {
        // Without a key the service refuses every lookup: ask it nothing,
        // but what the archive holds is still there to see.
        if (const std::optional<DayOutcome> archived = source.archived_day(
                locality->lat, locality->lon, date, {UnavailableCause::NoKey})) {
            show_archived_day(*archived);
        } else {
            show_weather_outcome(no_api_key_text(), STATUS_FAILURE_COLOUR, false);
        }
        return;
    }

    // The outcome of the previous lookup would read as this one's.
    set_status(QString(), STATUS_CLEARED_COLOUR);
    set_placed(loading_label, true);
    const BusyButton busy(btn_sprawdz, kBusyText, root);
    announcer->announce(kSpokenWait);

    try {
        const DayOutcome outcome = source.fetch_day(locality->lat, locality->lon, date);
        if (outcome.archived) {
            show_archived_day(outcome);
        } else if (outcome.status != 200) {
            show_weather_outcome(api_status_text(outcome.status), STATUS_FAILURE_COLOUR, false);
        } else if (outcome.record) {
            const QString status = QStringLiteral("Dane pobrane");
            show_record_values(*outcome.record);
            show_weather_outcome(status, STATUS_SUCCESS_COLOUR, true);
            announcer->announce(spoken_weather(status, *outcome.record));
        } else {
            show_weather_outcome(QStringLiteral("Brak danych dla tej daty"), STATUS_FAILURE_COLOUR,
                                 false);
        }
    } catch (const std::exception& failure) {
        show_weather_outcome(QStringLiteral("Błąd połączenia: ") + describe(failure),
                             STATUS_FAILURE_COLOUR, false);
    }

    set_placed(loading_label, false);
}

void ZorvaApp::show_archived_day(const DayOutcome& outcome) {
    const QString status = archived_day_status(*outcome.archived);
    show_record_values(*outcome.record);
    show_weather_outcome(status, ARCHIVE_NOTICE_COLOUR, true);
    announcer->announce(spoken_weather(status, *outcome.record));
}

void ZorvaApp::show_record_values(const nlohmann::json& record) {
    // Three labels share a row. Numbers always fit; a value that is text (of
    // any length) keeps to its share, and its tool-tip shows it whole.
    const int room = window_width / 3 - kValueRoomMargin;
    for (const ValueLabelText& text : VALUE_LABELS) {
        const QString key = QLatin1String(text.key);
        QLabel* label = labels_temp.at(key);
        const QString value = fmt_member(record, text.key);
        const QString whole = value_label_text(key, value);
        const auto member = record.find(text.key);
        const bool number = member == record.end() || member->is_null() || member->is_number();
        const QString shown =
            number ? whole : fitted_value_label_text(key, value, label->font(), room);
        label->setText(shown);
        label->setToolTip(shown == whole ? QString()
                                         : QStringLiteral("<p>") + whole.toHtmlEscaped() +
                                               QStringLiteral("</p>"));
    }
    set_active_colors();
}

void ZorvaApp::show_weather_outcome(const QString& text, const char* colour, bool keep_values) {
    set_status(text, colour);
    if (!keep_values) {
        set_placeholders();
        // A failure has no values to say; with values, the caller says both.
        announcer->announce(text);
    }
}

}  // namespace zorva
