#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QVBoxLayout>
#include <exception>
#include <iostream>

#include "access/announcer.h"
#include "app/application.h"
#include "app/modal_wait.h"
#include "app/startup_log.h"
#include "app/zorva_app.h"
#include "dialogs/dialogs.h"
#include "look/constants.h"
#include "look/logo.h"
#include "look/resource_paths.h"
#include "look/styles.h"
#include "net/host_routes.h"
#include "net/request_failure.h"
#include "net/weather_api.h"
#include "placement/stacking.h"
#include "placement/window_placement.h"
#include "rules/clock.h"
#include "summaries/month_probe.h"
#include "summaries/summary_months.h"
#include "widgets/busy_bar.h"
#include "widgets/label_style.h"

namespace zorva {
namespace {

constexpr int kStartDelayMs = 200;
constexpr int kSplashWidth = 320;
constexpr int kSplashHeight = 120;
constexpr int kSplashBarLength = 220;
constexpr int kSplashBarStepMs = 12;
constexpr int kLogoWidth = 370;

void set_icon_if_present(QWidget* window, const QString& path) {
    if (!QFileInfo::exists(path)) {
        return;
    }
    const QIcon icon(path);
    if (!icon.isNull()) {
        window->setWindowIcon(icon);
    }
}

std::unique_ptr<TimeoutSession> make_session(const Settings& settings, HeaderList headers) {
    auto session = std::make_unique<TimeoutSession>();
    session->set_default_headers(std::move(headers));
    if (!settings.ca_file.isEmpty() && session->trust_ca_file(settings.ca_file) == 0) {
        std::cerr << "ZORVA: brak certyfikatów w pliku " << settings.ca_file.toStdString() << '\n';
    }
    return session;
}

QString failure_text(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return describe(error);
    } catch (...) {
        return QStringLiteral("nieznany błąd");
    }
}

}  // namespace

ZorvaApp::ZorvaApp()
    : owned_application(ensure_application()), TERAZ(local_now()), settings(load_settings()) {
    // Choosing how to reach the two hosts may take a connection each: their
    // names are looked up on Qt's threads while the keyring and the archive
    // are opened, and any race runs as soon as the event loop hears of them.
    HostRoutes::instance().prepare(api_origin(settings.api_host));
    HostRoutes::instance().prepare(QUrl(settings.site_url));
    install_modal_wait();
    read_keyring_key();
    open_archive();
    main_window_ = std::make_unique<QMainWindow>();
    root = main_window_.get();
    root->hide();
    root->setWindowTitle(QStringLiteral("ZORVA - ") + CURRENT_VERSION);

    const QSize screen = screen_size();
    screen_width = screen.width();
    screen_height = screen.height();

    content = new QWidget;
    content->setFixedSize(window_width, window_height);
    root->setCentralWidget(content);
    announcer = new Announcer(content);
    // The window takes the size of its content (and menu bar) and keeps it.
    root->layout()->setSizeConstraint(QLayout::SetFixedSize);
    root->move(centred_position_truncated(screen, QSize(window_width, window_height)));
    set_background(root, QColor(BG));

    auto* content_layout = new QVBoxLayout(content);
    content_layout->setContentsMargins(0, 0, 0, 0);
    content_layout->setSpacing(0);
    view_column = new QVBoxLayout;
    view_column->setSpacing(0);
    content_layout->addLayout(view_column);
    content_layout->addStretch(1);

    icon_path = resource_file(QStringLiteral("ikona.ico"));
    set_icon_if_present(root, icon_path);

    http = make_session(settings, {});
    http_meteostat = make_session(settings, api_headers(settings));
    http_meteostat->keep_default_headers_to(api_origin(settings.api_host));
    // The network's answers are what the start waits for longest: both probes
    // go out now and run under the splash; steps 7 and 11 collect them.
    start_connection_check();
    month_probe_ = std::make_unique<MonthProbe>(*http, settings.site_url, TERAZ.date());
    qCInfo(zorva_startup) << "probes sent";

    std::tie(splash, splash_pb) = show_splash();

    start_timer_.setSingleShot(true);
    QObject::connect(&start_timer_, &QTimer::timeout, [this] { start_app(); });
    start_timer_.start(kStartDelayMs);
}

ZorvaApp::~ZorvaApp() = default;

std::pair<QWidget*, BusyBar*> ZorvaApp::show_splash() {
    auto* window = new QWidget(root, Qt::SplashScreen | Qt::FramelessWindowHint);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    set_background(window, QColor(SPLASH_BACKGROUND));
    window->setFixedSize(kSplashWidth, kSplashHeight);
    window->move(centred_position_truncated(QSize(screen_width, screen_height), window->size()));
    set_icon_if_present(window, icon_path);

    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(0, 18, 0, 0);
    column->setSpacing(0);
    QLabel* name =
        make_label(QStringLiteral("ZORVA"), make_font(QStringLiteral("Segoe UI"), 16, true),
                   QColor(SPLASH_NAME_TEXT));
    column->addWidget(name, 0, Qt::AlignHCenter);
    column->addSpacing(4);
    column->addWidget(
        make_label(QStringLiteral("Wczytywanie aplikacji..."),
                   make_font(QStringLiteral("Segoe UI"), 10), QColor(SPLASH_LOADING_TEXT)),
        0, Qt::AlignHCenter);
    column->addSpacing(12);
    auto* bar = new BusyBar(kSplashBarLength);
    column->addWidget(bar, 0, Qt::AlignHCenter);
    column->addStretch(1);

    bar->start(kSplashBarStepMs);
    window->show();
    return {window, bar};
}

void ZorvaApp::finish_splash_and_show_main() {
    if (splash_pb != nullptr) {
        splash_pb->stop();
        splash_pb = nullptr;
    }
    delete splash;
    splash = nullptr;
    root->show();
    qCInfo(zorva_startup) << "main window shown";
}

void ZorvaApp::init_styles() {
    apply_theme(root);
}

void ZorvaApp::build_logo() {
    logo_img = load_and_resize_logo(kLogoWidth, root->devicePixelRatio());
    if (!logo_img.isNull()) {
        label_logo = new QLabel;
        label_logo->setPixmap(logo_img);
    } else {
        label_logo = make_label(QStringLiteral("Logo"), FONT_BOLD);
    }
    label_logo->setAccessibleName(QStringLiteral("Logo ZORVA"));
    stack(view_column, label_logo, Placement{10, 5});
}

void ZorvaApp::init_app() {
    // The steps in the order the window is stacked from the top.
    init_styles();           // 1
    build_logo();            // 2
    build_weather_form();    // 3
    build_status_row();      // 4
    build_weather_values();  // 5
    build_reports_frame();   // 6
    build_report_rows();     // 6
    build_summaries_row();   // 7
    show_summary_months(collect_summary_months());
    build_menu_bar();                   // 8
    build_footer();                     // 9
    set_tab(QStringLiteral("Pogoda"));  // 10
    sprawdz_polaczenie();               // 11
}

void ZorvaApp::start_app() {
    qCInfo(zorva_startup) << "build started";
    std::exception_ptr failure;
    try {
        init_app();
    } catch (...) {
        failure = std::current_exception();
        connection_check_.reset();
        month_probe_.reset();
    }
    finish_splash_and_show_main();
    // A person who has never given a key is asked for one, once per run;
    // "Anuluj" leaves the program working without it.
    if (!failure && settings.api_key.isEmpty()) {
        pokaz_klucz_api();
    }
    if (failure) {
        const QString description = failure_text(failure);
        show_error(root, QStringLiteral("Błąd uruchomienia"),
                   QStringLiteral("Aplikacja nie wystartowała:\n") + description);
        std::cerr << "ZORVA: aplikacja nie wystartowała: " << description.toStdString()
                  << std::endl;
    }
}

void ZorvaApp::run() {
    QApplication::exec();
}

}  // namespace zorva
