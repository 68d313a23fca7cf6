#pragma once

#include <QDate>
#include <QDateTime>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "archive/record_archive.h"
#include "archive/weather_source.h"
#include "net/timeout_session.h"
#include "settings/settings.h"

class QApplication;
class QLabel;
class QMainWindow;
class QMenu;
class QMenuBar;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace zorva {

class Announcer;
class ApiKeyDialog;
class ArchiveDialog;
struct ArchiveChoice;
struct ServerCheck;
class BusyBar;
class MonthProbe;
class PDFReport;
class ReadOnlyCombo;

// The program: its main window and every widget in it, the two HTTP
// sessions and one method per user action. Members are public so that tests
// can drive the window the way a user would.
class ZorvaApp {
  public:
    ZorvaApp();
    ~ZorvaApp();
    ZorvaApp(const ZorvaApp&) = delete;
    ZorvaApp& operator=(const ZorvaApp&) = delete;

    void init_styles();
    std::pair<QWidget*, BusyBar*> show_splash();
    void finish_splash_and_show_main();
    void set_placeholders();
    void set_active_colors();
    // Writes the status label: its text and its colour.
    void set_status(const QString& text, const char* colour);
    // Builds a date selection row at the end of `parent`'s column and
    // returns the row and its day, month and year lists.
    std::tuple<QWidget*, ReadOnlyCombo*, ReadOnlyCombo*, ReadOnlyCombo*> _make_date_row(
        QWidget* parent, const QString& label_text,
        const std::optional<QDate>& default_date = std::nullopt, int padx_left = 20,
        std::pair<int, int> pady = {0, 6}, int label_padx = 0);
    void sprawdz_polaczenie();
    void pobierz_dane();
    void update_days_pogoda();
    // The daily records of one place over a range of days, oldest first as
    // the service sends them, or the archive's when the service cannot serve
    // and the archive holds the whole range. Throws RequestFailure and other
    // failures.
    RangeOutcome pobierz_dane_zakres(double lat, double lon, QDate dt_od, QDate dt_do);
    QString _get_logo_pdf_path();
    // False, after telling the user, when the regular or the bold report
    // font is missing; throws when a present font cannot be registered.
    bool _ensure_pdf_fonts(PDFReport& pdf);
    void _pdf_add_table(PDFReport& pdf, const std::vector<nlohmann::json>& dane);
    void _pdf_add_disclaimer(PDFReport& pdf);
    void generuj_raport_pdf();
    void pobierz_zestawienia_temperatur();
    void pokaz_log_zmian();
    void check_for_update();
    void pokaz_o_programie();
    void set_tab(const QString& view);
    void show_pogoda();
    void show_raporty();
    // The "Pomoc" menu's home page entry.
    void otworz_strone_domowa();
    // Ustawienia → "Klucz API…": opens the key dialog over the main window.
    void pokaz_klucz_api();
    // The dialog's "Zapisz": keeps `key` (trimmed; empty removes it) in the
    // keyring, or in the settings file when no keyring answers and the
    // person agrees, and uses it from the next request on. False when
    // nothing was kept and the dialog stays open.
    bool zapisz_klucz_api(const QString& key);
    // Ustawienia → "Archiwum…": which archive is in use and what it holds,
    // and the choice of where it is kept.
    void pokaz_archiwum();
    // The dialog's "Sprawdź połączenie": connects to the server as filled
    // in, with the typed password, and says what came of it. Waits at most
    // the archive's connect time-out.
    ServerCheck sprawdz_archiwum(const ArchiveChoice& choice);
    // The dialog's "Zapisz": writes ARCHIVE into the settings file, keeps
    // the password in the keyring only (or removes it there), and opens the
    // chosen archive at once unless ZORVA_ARCHIVE overrides the file. False
    // when the setting could not be written and the dialog stays open.
    bool zapisz_archiwum(const ArchiveChoice& choice);
    void init_app();
    void start_app();
    // Runs the event loop until the main window is closed.
    void run();

    // Set while the constructor made the Qt application itself; first, so
    // that it outlives every widget.
    std::unique_ptr<QApplication> owned_application;

    // The moment the program started; it gives today's date for the whole run.
    const QDateTime TERAZ;
    Settings settings;
    // False once the keyring has failed to answer this run.
    bool keyring_answers = true;
    QMainWindow* root = nullptr;
    // Says outcomes to a screen reader without moving the focus.
    Announcer* announcer = nullptr;
    int window_width = 420;
    int window_height = 420;
    int screen_width = 0;
    int screen_height = 0;
    QString icon_path;
    std::unique_ptr<TimeoutSession> http;
    std::unique_ptr<TimeoutSession> http_meteostat;
    // Every daily record the weather API has sent, for when it cannot be
    // reached: where the ARCHIVE setting says (`open_archive`).
    std::unique_ptr<RecordArchive> record_archive;

    QWidget* splash = nullptr;
    BusyBar* splash_pb = nullptr;

    QPixmap logo_img;
    QLabel* label_logo = nullptr;

    QLabel* label_tytul = nullptr;
    QWidget* frame_form = nullptr;
    ReadOnlyCombo* combo_miasto = nullptr;
    ReadOnlyCombo* combo_dzien = nullptr;
    ReadOnlyCombo* combo_miesiac = nullptr;
    ReadOnlyCombo* combo_rok = nullptr;
    QLabel* loading_label = nullptr;
    QWidget* frame_temp = nullptr;
    std::map<QString, QLabel*> labels_temp;  // by value key: "tmin", "tmax", ...
    QPushButton* btn_sprawdz = nullptr;

    QWidget* frame_status = nullptr;
    QLabel* label_polaczenie = nullptr;
    QLabel* pomoc_ikona = nullptr;
    QWidget* tooltip_window = nullptr;

    QWidget* frame_raporty = nullptr;
    ReadOnlyCombo* combo_r_miasto = nullptr;
    ReadOnlyCombo* combo_r_od_dzien = nullptr;
    ReadOnlyCombo* combo_r_od_miesiac = nullptr;
    ReadOnlyCombo* combo_r_od_rok = nullptr;
    ReadOnlyCombo* combo_r_do_dzien = nullptr;
    ReadOnlyCombo* combo_r_do_miesiac = nullptr;
    ReadOnlyCombo* combo_r_do_rok = nullptr;
    QPushButton* btn_generuj = nullptr;
    ReadOnlyCombo* combo_z_miesiacrok = nullptr;
    QPushButton* btn_zestawienia = nullptr;

    QMenuBar* menu_bar = nullptr;
    QMenu* ustawienia_menu = nullptr;
    QMenu* pomoc_menu = nullptr;
    QPointer<ApiKeyDialog> api_key_dialog;
    QPointer<ArchiveDialog> archive_dialog;
    QString active_tab;
    int idx_pogoda = -1;
    int idx_raporty = -1;
    QLabel* label_footer = nullptr;

    // The main window's content area and the column that the build stacks
    // the logo and the views into.
    QWidget* content = nullptr;
    QVBoxLayout* view_column = nullptr;

  private:
    // Takes the key from the keyring when neither the environment nor the
    // settings file gives one.
    void read_keyring_key();
    // Opens the archive the settings name; a server's password comes from
    // the keyring, before the splash like the key.
    void open_archive();
    // The key for the next request: the environment's or the settings
    // file's when one is set, else `kept_key`.
    void use_api_key(const QString& kept_key);
    void build_logo();
    void build_weather_form();
    void build_status_row();
    void build_weather_values();
    void build_reports_frame();
    void build_report_rows();
    void build_summaries_row();
    // The published months the probe sent at start found (asked now when
    // it was not sent); then they fill the "Miesiąc" list.
    QStringList collect_summary_months();
    void show_summary_months(const QStringList& months);
    void build_menu_bar();
    void build_footer();
    void show_update_popup(const QString& latest);
    void show_weather_outcome(const QString& text, const char* colour, bool keep_values);
    void show_record_values(const nlohmann::json& record);
    // The archive's record of the day, with the notice that it stands in.
    void show_archived_day(const DayOutcome& outcome);
    void show_tooltip_at(QPoint pointer);
    // Sends the connection probe as soon as the sessions exist, so that it
    // runs under the splash and while step 7 waits for the month probe;
    // step 11 (sprawdz_polaczenie) shows its outcome.
    void start_connection_check();

    std::unique_ptr<QMainWindow> main_window_;
    QTimer start_timer_;
    // Sent by start_connection_check() and collected at step 11, and the
    // month probe, sent with it and collected at step 7. Declared after the
    // sessions, so that they end before them.
    std::unique_ptr<PendingRequest> connection_check_;
    std::unique_ptr<MonthProbe> month_probe_;
};

}  // namespace zorva
