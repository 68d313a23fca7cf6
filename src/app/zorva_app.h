#pragma once

#include <QPixmap>
#include <QString>
#include <QTimer>
#include <memory>
#include <utility>

#include "net/settings.h"
#include "net/timeout_session.h"

class QApplication;
class QLabel;
class QMainWindow;
class QVBoxLayout;
class QWidget;

namespace zorva {

class BusyBar;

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
    void sprawdz_polaczenie();
    void init_app();
    void start_app();
    // Runs the event loop until the main window is closed.
    void run();

    // Set while the constructor made the Qt application itself; first, so
    // that it outlives every widget.
    std::unique_ptr<QApplication> owned_application;

    Settings settings;
    QMainWindow* root = nullptr;
    int window_width = 420;
    int window_height = 420;
    int screen_width = 0;
    int screen_height = 0;
    QString icon_path;
    std::unique_ptr<TimeoutSession> http;
    std::unique_ptr<TimeoutSession> http_meteostat;

    QWidget* splash = nullptr;
    BusyBar* splash_pb = nullptr;

    QPixmap logo_img;
    QLabel* label_logo = nullptr;

    QWidget* frame_status = nullptr;
    QLabel* label_polaczenie = nullptr;
    QLabel* pomoc_ikona = nullptr;
    QWidget* tooltip_window = nullptr;

    // The main window's content area and the column that the build stacks
    // the logo and the views into.
    QWidget* content = nullptr;
    QVBoxLayout* view_column = nullptr;

private:
    void build_logo();
    void build_status_row();
    void show_tooltip_at(QPoint pointer);
    void set_status(const QString& text, const char* colour);

    std::unique_ptr<QMainWindow> main_window_;
    QTimer start_timer_;
};

}  // namespace zorva
