#include <QDateTime>
#include <QMainWindow>
#include <QPushButton>

#include "app/api_key_texts.h"
#include "app/busy_button.h"
#include "app/constants.h"
#include "app/dialogs.h"
#include "app/zorva_app.h"
#include "archive/stand_in_texts.h"
#include "archive/weather_source.h"
#include "net/request_failure.h"
#include "reports/atomic_file.h"
#include "reports/chart_page.h"
#include "reports/csv_report.h"
#include "reports/export_target.h"
#include "reports/pdf_report.h"
#include "reports/report_texts.h"
#include "rules/clock.h"
#include "selection/date_rules.h"
#include "selection/localities.h"
#include "selection/read_only_combo.h"

namespace zorva {
namespace {

const QString kBusyText = QStringLiteral("GENERUJĘ...");

}  // namespace

RangeOutcome ZorvaApp::pobierz_dane_zakres(double lat, double lon, QDate dt_od, QDate dt_do) {
    return WeatherSource(*http_meteostat, settings.api_host, record_archive)
        .fetch_range(lat, lon, dt_od, dt_do);
}

void ZorvaApp::generuj_raport_pdf() {
    QDate from;
    QDate to;
    try {
        from = build_date_from_combos(combo_r_od_dzien, combo_r_od_miesiac, combo_r_od_rok);
        to = build_date_from_combos(combo_r_do_dzien, combo_r_do_miesiac, combo_r_do_rok);
    } catch (const std::invalid_argument&) {
        show_error(root, QStringLiteral("Błąd"), QStringLiteral("Nieprawidłowy zakres dat."));
        return;
    }
    if (from > to) {
        show_warning(root, QStringLiteral("Błąd"),
                     QStringLiteral("Data Od nie może być późniejsza niż Do."));
        return;
    }
    const QString place = combo_r_miasto->text();
    const Locality* locality = find_locality(place);
    if (locality == nullptr) {
        show_error(root, QStringLiteral("Błąd"), QStringLiteral("Wybierz miejscowość."));
        return;
    }

    std::optional<RangeOutcome> keyless;
    if (settings.api_key.isEmpty()) {
        // Without a key the service refuses every report: ask it nothing,
        // but a range the archive holds whole can still be reported.
        keyless =
            WeatherSource(*http_meteostat, settings.api_host, record_archive)
                .archived_range(locality->lat, locality->lon, from, to, {UnavailableCause::NoKey});
        if (!keyless) {
            show_error(root, QStringLiteral("Błąd"), no_api_key_text());
            return;
        }
    }

    const BusyButton busy(btn_generuj, kBusyText, root);

    // Until a type is chosen a failure is the PDF's, as the button says.
    ExportFormat format = ExportFormat::Pdf;
    try {
        RangeOutcome outcome = keyless
                                   ? std::move(*keyless)
                                   : pobierz_dane_zakres(locality->lat, locality->lon, from, to);
        if (outcome.archived && !ask_question(root, QStringLiteral("Raport"),
                                              archived_report_question(*outcome.archived))) {
            return;
        }
        if (outcome.records.empty()) {
            show_info(root, QStringLiteral("Raport"),
                      QStringLiteral("Brak danych dla wybranego zakresu."));
            return;
        }
        SaveFileRequest request;
        request.parent = root;
        request.initial_name = report_file_name(place, from, to);
        request.name_filters = export_filters();
        request.default_suffix = QStringLiteral("pdf");
        const SaveFileChoice choice = dialogs().choose_save_file(request);
        if (choice.path.isEmpty()) {
            return;
        }
        const ExportTarget target = export_target(choice.path, choice.filter);
        format = target.format;
        if (format == ExportFormat::Csv) {
            write_file_safely(target.path, report_csv(outcome.record_texts));
            show_info(root, QStringLiteral("Raport"),
                      QStringLiteral("Zapisano raport CSV:\n") + target.path);
            return;
        }
        PDFReport pdf(_get_logo_pdf_path(), report_header_text(place, from, to));
        pdf.set_auto_page_break(true, 12);
        pdf.alias_nb_pages(QStringLiteral("{nb}"));
        pdf.footer_line1 = report_footer_line1(local_now());
        pdf.footer_line2 = QStringLiteral("Wersja aplikacji: ") + CURRENT_VERSION;
        if (_ensure_pdf_fonts(pdf)) {
            pdf.add_page();
            _pdf_add_table(pdf, outcome.records);
            _pdf_add_disclaimer(pdf);
            add_chart_page(pdf, outcome.records);
            pdf.output(target.path);
            show_info(root, QStringLiteral("Raport"),
                      QStringLiteral("Zapisano raport PDF:\n") + target.path);
        }
    } catch (const RequestFailure& failure) {
        // A refused key says where to change it, as the lookup does.
        const bool key_refused = failure.kind() == RequestFailure::Kind::Status &&
                                 (failure.status() == 401 || failure.status() == 403);
        show_error(root, QStringLiteral("Błąd"),
                   QStringLiteral("Problem z API/połączeniem:\n") +
                       (key_refused ? api_status_text(failure.status()) : failure.description()));
    } catch (const std::exception& failure) {
        const QString what =
            format == ExportFormat::Csv ? QStringLiteral("CSV") : QStringLiteral("PDF");
        show_error(root, QStringLiteral("Błąd"),
                   QStringLiteral("Nie udało się zapisać %1:\n").arg(what) + describe(failure));
    }
}

}  // namespace zorva
