/*
 * Lets the user pick a month and save that month's summary image. build_summaries_row makes the
 * list row and the button, whose click runs pobierz_zestawienia_temperatur. That method turns away
 * a wrong place or an empty choice, parses the chosen label back into a year and month, builds the
 * image's address from them, asks where to save, and streams the download into an AtomicFile. The
 * row has to be built before the handler runs, since both work on the same list and button
 * members.
 */
#include <QBoxLayout>
#include <QLayout>
#include <QMainWindow>
#include <QPushButton>
#include <utility>

#include "app/zorva_app.h"
#include "dialogs/dialogs.h"
#include "files/atomic_file.h"
#include "lists/read_only_combo.h"
#include "look/styles.h"
#include "net/request_failure.h"
#include "net/site.h"
#include "placement/stacking.h"
#include "selection/locality_row.h"
#include "summaries/summary_months.h"
#include "widgets/busy_button.h"

namespace zorva {
namespace {

constexpr int kSideGap = 20;
constexpr int kListWidth = 16;  // "Październik 2023"
constexpr int kButtonWidthChars = 27;
constexpr double kDownloadTimeout = 30;

const QString kIdleText = QStringLiteral("POBIERZ INFORMACJE POGODOWE");
const QString kBusyText = QStringLiteral("POBIERAM...");
const QString kOnlyPlace = QStringLiteral("Maków Mazowiecki");
const QString kNoSummaries = QStringLiteral("brak zestawień");

}  // namespace

void ZorvaApp::build_summaries_row() {
    auto* column = qobject_cast<QBoxLayout*>(frame_raporty->layout());

    // The list member is handed to make_list_row here, so this call has to stay ahead of the
    // set_empty_note call on it.
    QWidget* row = make_list_row(QStringLiteral("📅"), QStringLiteral("Miesiąc:"), kListWidth,
                                 combo_z_miesiacrok);
    row->layout()->setContentsMargins(kSideGap, 8, kSideGap, 0);
    column->addWidget(row);

    combo_z_miesiacrok->set_empty_note(kNoSummaries);

    btn_zestawienia = new QPushButton(kIdleText);
    style_action_button(btn_zestawienia, 0, kButtonWidthChars);
    QObject::connect(btn_zestawienia, &QPushButton::clicked, btn_zestawienia,
                     [this] { pobierz_zestawienia_temperatur(); });
    stack(column, btn_zestawienia, Placement{10, 5});
}

void ZorvaApp::pobierz_zestawienia_temperatur() {
    if (combo_r_miasto->text() != kOnlyPlace) {
        show_error(root, QStringLiteral("Błąd"),
                   QStringLiteral("Szczegółowe informacje pogodowe dostępne są wyłącznie dla "
                                  "Makowa Mazowieckiego."));
        return;
    }
    const QString label = combo_z_miesiacrok->text();
    if (label.isEmpty()) {
        // With nothing to choose from, asking for a choice would not help.
        show_warning(root, QStringLiteral("Błąd"),
                     combo_z_miesiacrok->entries().isEmpty()
                         ? QStringLiteral("Brak opublikowanych zestawień — serwis jest "
                                          "niedostępny lub nie ma jeszcze żadnego miesiąca.")
                         : QStringLiteral("Wybierz miesiąc i rok."));
        return;
    }

    // Lives until the method returns, so it spans the save dialog, the download and the messages
    // of the catch handlers. The early returns above never reach it.
    const BusyButton busy(btn_zestawienia, kBusyText, root);

    try {
        // "Październik 2023" gives 2023 and "10", and so a suggested name that starts with
        // Zestawienie_temperatur_2023_10.
        const auto [year, month2] = parse_month_year_label(label);
        const QString url = summary_image_url(settings.site_url, year, month2);
        SaveFileRequest request;
        request.parent = root;
        request.initial_name = QStringLiteral("Zestawienie_temperatur_%1_%2.%3")
                                   .arg(year, 4, 10, QLatin1Char('0'))
                                   .arg(month2, ZEST_IMG_EXT);
        request.name_filters = {QStringLiteral("PNG (*.png)"),
                                QStringLiteral("Wszystkie pliki (*.*)")};
        request.default_suffix = ZEST_IMG_EXT;
        const QString path = dialogs().ask_save_file_name(request);
        // An empty path ends the method quietly: no file object, no request and no message.
        if (!path.isEmpty()) {
            AtomicFile file(path);
            RequestOptions options;
            options.timeout = kDownloadTimeout;
            // Each piece goes to the file as it is handed over, whatever the status turns out to
            // be. The lambda holds the file by reference, so the file must outlive the request.
            options.on_body_chunk = [&file](const QByteArray& piece) { file.write(piece); };
            const HttpResponse answer = http->get(url, options);
            if (answer.status == 404) {
                show_error(root, QStringLiteral("Brak pliku"),
                           QStringLiteral("Nie znaleziono pliku na serwerze:\n") + url);
            } else {
                // Has to come before commit(): if it throws, control goes to the handlers below
                // and the download is not committed, just as in the 404 branch.
                raise_for_status(answer);
                file.commit();
                show_info(root, QStringLiteral("Zestawienia"),
                          QStringLiteral("Pobrano i zapisano:\n") + path);
            }
        }
    } catch (const RequestFailure& failure) {
        show_error(root, QStringLiteral("Błąd"),
                   QStringLiteral("Problem z pobraniem pliku:\n") + failure.description());
    } catch (const std::exception& failure) {
        // Also takes the std::invalid_argument that parse_month_year_label throws for a label it
        // cannot read.
        show_error(root, QStringLiteral("Błąd"),
                   QStringLiteral("Nie udało się zapisać pliku:\n") + describe(failure));
    }
}

}  // namespace zorva
