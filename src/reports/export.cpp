#include <QDateTime>
#include <QMainWindow>
#include <QPushButton>

#include "app/browser.h"
#include "app/zorva_app.h"
#include "archive/stand_in_texts.h"
#include "archive/weather_source.h"
#include "dialogs/dialogs.h"
#include "dialogs/save_file_types.h"
#include "files/atomic_file.h"
#include "lists/read_only_combo.h"
#include "net/request_failure.h"
#include "reports/csv_report.h"
#include "reports/export_place.h"
#include "reports/export_target.h"
#include "reports/pdf_report.h"
#include "reports/report_document.h"
#include "reports/report_texts.h"
#include "rules/clock.h"
#include "selection/date_rules.h"
#include "selection/localities.h"
#include "settings_dialogs/api_key_texts.h"
#include "widgets/busy_button.h"

namespace zorva {
namespace {

const QString kBusyText = QStringLiteral("GENERUJĘ...");
const QString kTitle = QStringLiteral("Raport");
const QString kErrorTitle = QStringLiteral("Błąd");

// What the form asks for.
struct ReportRequest {
    QString place;
    const Locality* locality = nullptr;
    QDate from;
    QDate to;
};

// The form's locality and range, or nothing after telling the person what is wrong.
std::optional<ReportRequest> read_report_form(ZorvaApp& app) {
    ReportRequest request;
    try {
        request.from = build_date_from_combos(app.combo_r_od_dzien, app.combo_r_od_miesiac,
                                              app.combo_r_od_rok);
        request.to = build_date_from_combos(app.combo_r_do_dzien, app.combo_r_do_miesiac,
                                            app.combo_r_do_rok);
    } catch (const std::invalid_argument&) {
        show_error(app.root, kErrorTitle, QStringLiteral("Nieprawidłowy zakres dat."));
        return std::nullopt;
    }
    if (request.from > request.to) {
        show_warning(app.root, kErrorTitle,
                     QStringLiteral("Data Od nie może być późniejsza niż Do."));
        return std::nullopt;
    }
    request.place = app.combo_r_miasto->text();
    request.locality = find_locality(request.place);
    if (request.locality == nullptr) {
        show_error(app.root, kErrorTitle, QStringLiteral("Wybierz miejscowość."));
        return std::nullopt;
    }
    return request;
}

WeatherSource weather_source(ZorvaApp& app) {
    return WeatherSource(*app.http_meteostat, app.settings.api_host, *app.record_archive);
}

// The records to report, or nothing when the person declined the archive's
// records or there are none (and was told so). Throws RequestFailure.
std::optional<RangeOutcome> report_records(ZorvaApp& app, const ReportRequest& request,
                                           std::optional<RangeOutcome> keyless) {
    RangeOutcome outcome =
        keyless ? std::move(*keyless)
                : app.pobierz_dane_zakres(request.locality->lat, request.locality->lon,
                                          request.from, request.to);
    if (outcome.archived &&
        !ask_question(app.root, kTitle, archived_report_question(*outcome.archived))) {
        return std::nullopt;
    }
    if (outcome.records.empty()) {
        show_info(app.root, kTitle, QStringLiteral("Brak danych dla wybranego zakresu."));
        return std::nullopt;
    }
    return outcome;
}

// Where to save and as what, or nothing when the person cancelled. The
// dialog opens where the last report went, with its type selected.
std::optional<ExportTarget> choose_report_file(ZorvaApp& app, const ReportRequest& request) {
    const ExportPlace last = last_export_place();
    SaveFileRequest dialog;
    dialog.parent = app.root;
    dialog.name_filters = export_filters();
    dialog.selected_filter = filter_of(last.format);
    dialog.default_suffix = filter_suffix(dialog.selected_filter);
    dialog.initial_name = name_for_filter(report_file_name(request.place, request.from, request.to),
                                          dialog.name_filters, dialog.selected_filter);
    dialog.folder = last.folder;
    const SaveFileChoice choice = dialogs().choose_save_file(dialog);
    if (choice.path.isEmpty()) {
        return std::nullopt;
    }
    return export_target(choice.path, choice.filter);
}

// The place's climate normal for the report. The service is not asked
// without a key, nor when it has just failed to send the records: the
// archive alone then.
NormalsOutcome report_normals(ZorvaApp& app, const ReportRequest& request,
                              const RangeOutcome& outcome) {
    std::optional<ServiceUnavailable> not_asked;
    if (app.settings.api_key.isEmpty()) {
        not_asked = ServiceUnavailable{UnavailableCause::NoKey};
    } else if (outcome.archived) {
        not_asked = outcome.archived->reason;
    }
    WeatherSource same_report(*app.http_meteostat, app.settings.api_host, *app.record_archive,
                              WeatherSource::Action::Same);
    return same_report.fetch_normals(request.locality->lat, request.locality->lon, not_asked);
}

// Writes the PDF report; false when the fonts are missing (the person was told).
bool write_pdf_report(ZorvaApp& app, const ReportRequest& request, const RangeOutcome& outcome,
                      const QString& path) {
    PDFReport pdf(app._get_logo_pdf_path(), QString());
    if (!app._ensure_pdf_fonts(pdf)) {
        return false;
    }
    compose_weather_report(pdf, {request.place, request.from, request.to, local_now()},
                           outcome.records, report_normals(app, request, outcome));
    pdf.output(path);
    return true;
}

// True when the file was written.
bool write_report_file(ZorvaApp& app, const ReportRequest& request, const RangeOutcome& outcome,
                       const ExportTarget& target) {
    if (target.format == ExportFormat::Csv) {
        write_file_safely(target.path, report_csv(outcome.record_texts));
        return true;
    }
    return write_pdf_report(app, request, outcome, target.path);
}

void tell_report_saved(ZorvaApp& app, const ExportTarget& target) {
    const QString what =
        target.format == ExportFormat::Csv ? QStringLiteral("CSV") : QStringLiteral("PDF");
    if (show_info_with_open(app.root, kTitle,
                            QStringLiteral("Zapisano raport %1:\n").arg(what) + target.path)) {
        open_in_browser(QUrl::fromLocalFile(target.path));
    }
}

void tell_fetch_failed(ZorvaApp& app, const RequestFailure& failure) {
    // A refused key says where to change it, as the lookup does.
    const bool key_refused = failure.kind() == RequestFailure::Kind::Status &&
                             (failure.status() == 401 || failure.status() == 403);
    show_error(app.root, kErrorTitle,
               QStringLiteral("Problem z API/połączeniem:\n") +
                   (key_refused ? api_status_text(failure.status()) : failure.description()));
}

void tell_save_failed(ZorvaApp& app, ExportFormat format, const std::exception& failure) {
    const QString what =
        format == ExportFormat::Csv ? QStringLiteral("CSV") : QStringLiteral("PDF");
    show_error(app.root, kErrorTitle,
               QStringLiteral("Nie udało się zapisać %1:\n").arg(what) + describe(failure));
}

}  // namespace

RangeOutcome ZorvaApp::pobierz_dane_zakres(double lat, double lon, QDate dt_od, QDate dt_do) {
    return weather_source(*this).fetch_range(lat, lon, dt_od, dt_do);
}

void ZorvaApp::generuj_raport_pdf() {
    const std::optional<ReportRequest> request = read_report_form(*this);
    if (!request) {
        return;
    }
    std::optional<RangeOutcome> keyless;
    if (settings.api_key.isEmpty()) {
        // Without a key the service refuses every report: ask it nothing,
        // but a range the archive holds whole can still be reported.
        keyless = weather_source(*this).archived_range(request->locality->lat,
                                                       request->locality->lon, request->from,
                                                       request->to, {UnavailableCause::NoKey});
        if (!keyless) {
            show_error(root, kErrorTitle, no_api_key_text());
            return;
        }
    }

    const BusyButton busy(btn_generuj, kBusyText, root);
    // Until a type is chosen a failure is the PDF's, as the button says.
    ExportFormat format = ExportFormat::Pdf;
    try {
        const std::optional<RangeOutcome> outcome =
            report_records(*this, *request, std::move(keyless));
        if (!outcome) {
            return;
        }
        const std::optional<ExportTarget> target = choose_report_file(*this, *request);
        if (!target) {
            return;
        }
        format = target->format;
        if (write_report_file(*this, *request, *outcome, *target)) {
            remember_export_place(*target);
            tell_report_saved(*this, *target);
        }
    } catch (const RequestFailure& failure) {
        tell_fetch_failed(*this, failure);
    } catch (const std::exception& failure) {
        tell_save_failed(*this, format, failure);
    }
}

}  // namespace zorva
