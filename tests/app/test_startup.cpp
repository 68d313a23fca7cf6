#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

#include "app/quit_signals.h"
#include "app/zorva_app.h"
#include "app_harness.h"
#include "look/constants.h"
#include "look/resource_paths.h"
#include "placement/window_placement.h"
#include "scripted_dialogs.h"
#include "test_server.h"
#include "widgets/busy_bar.h"

using namespace zorva;
using testworld::ScriptedDialogs;

namespace {

QStringList label_texts(const QWidget* window) {
    QStringList texts;
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        texts << label->text();
    }
    return texts;
}

// A resource folder holding only what a test puts in it.
struct ScratchResources {
    QTemporaryDir folder;
    // The program reads its data files from here instead of the source tree.
    void use() const { set_base_path_for_tests(folder.path()); }
    void write(const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

// Runs the program's event loop; false when a 10 s guard had to end it.
bool loop_ends_by_itself(zorva::ZorvaApp& app) {
    bool forced = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&forced] {
        forced = true;
        QApplication::exit(1);
    });
    guard.start(10000);
    app.run();
    return !forced;
}

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT
  private slots:
    void splash_comes_first_then_the_main_window();
    void main_window_has_its_fixed_size_title_and_logo();
    void missing_logo_and_icon_are_tolerated();
    void corrupt_logo_fails_the_start_but_keeps_the_program();
    void closing_the_main_window_ends_the_event_loop();
    void ending_during_the_splash_drops_the_probes();
    void termination_signal_closes_the_window_and_ends_the_loop();
    void standard_dialogs_speak_polish();
};

void StartupTest::splash_comes_first_then_the_main_window() {
    const testworld::Environment env;  // the weather API and the site on closed ports
    ZorvaApp app;

    QVERIFY(!app.root->isVisible());
    QVERIFY(app.splash != nullptr);
    QVERIFY(app.splash->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(app.splash->size(), QSize(320, 120));
    QCOMPARE(app.splash->pos(), centred_position_truncated(
                                    QSize(app.screen_width, app.screen_height), QSize(320, 120)));
    const QStringList texts = label_texts(app.splash);
    QVERIFY(texts.contains(QStringLiteral("ZORVA")));
    QVERIFY(texts.contains(QStringLiteral("Wczytywanie aplikacji...")));
    QCOMPARE(app.splash_pb->width(), 220);
    QVERIFY(app.splash_pb->is_running());

    // The bar runs while the start timer is pending.
    const int before = app.splash_pb->block_position();
    QTest::qWait(60);
    QVERIFY(app.splash != nullptr);
    QVERIFY(app.splash_pb->block_position() != before);

    QTRY_VERIFY_WITH_TIMEOUT(app.splash == nullptr, 15000);
    QVERIFY(app.splash_pb == nullptr);
    QVERIFY(app.root->isVisible());
}

void StartupTest::main_window_has_its_fixed_size_title_and_logo() {
    testworld::RunningProgram program;
    QVERIFY(program.start_with({}));
    ZorvaApp* app = program.app.get();
    const ScriptedDialogs& dialogs = *program.dialogs;

    QCOMPARE(app->root->windowTitle(), QStringLiteral("ZORVA - 2.4"));
    QCOMPARE(app->content->size(), QSize(420, 420));
    QCOMPARE(app->root->minimumSize(), app->root->maximumSize());
    QCOMPARE(app->root->pos(), centred_position_truncated(
                                   QSize(app->screen_width, app->screen_height), QSize(420, 420)));
    QVERIFY(!app->root->windowIcon().isNull());
    QCOMPARE(app->icon_path, QDir(testworld::source_resources()).filePath("ikona.ico"));

    QCOMPARE(app->logo_img.width(), 370);
    QVERIFY(app->label_logo->pixmap().cacheKey() == app->logo_img.cacheKey());
    // 10 px above the logo, 5 px below it before the next row.
    const QRect logo = app->label_logo->geometry().translated(
        app->label_logo->parentWidget()->mapTo(app->content, QPoint()));
    QCOMPARE(logo.top(), 10);
    const QRect title = app->label_tytul->geometry().translated(
        app->label_tytul->parentWidget()->mapTo(app->content, QPoint()));
    QCOMPARE(title.top(), logo.bottom() + 1 + 5);
    QVERIFY(dialogs.messages.isEmpty());
}

void StartupTest::missing_logo_and_icon_are_tolerated() {
    ScratchResources resources;
    testworld::RunningProgram program;
    QVERIFY(program.start_with([&resources](testworld::Environment&) { resources.use(); }));
    ZorvaApp* app = program.app.get();
    const ScriptedDialogs& dialogs = *program.dialogs;

    QVERIFY(app->logo_img.isNull());
    QCOMPARE(app->label_logo->text(), QStringLiteral("Logo"));
    QCOMPARE(app->label_logo->font(), FONT_BOLD.font());
    QVERIFY(app->root->windowIcon().cacheKey() == QApplication::windowIcon().cacheKey());
    QVERIFY(app->frame_status != nullptr);
    QVERIFY(dialogs.messages.isEmpty());
}

void StartupTest::corrupt_logo_fails_the_start_but_keeps_the_program() {
    ScratchResources resources;
    resources.write(QStringLiteral("logo-aplikacja.png"), "\x89PNG\r\n\x1a\nbroken");
    testworld::RunningProgram program;
    QVERIFY(program.start_with([&resources](testworld::Environment&) { resources.use(); }));
    ZorvaApp* app = program.app.get();
    const ScriptedDialogs& dialogs = *program.dialogs;

    QVERIFY(app->root->isVisible());
    QCOMPARE(dialogs.messages.size(), 1);
    const auto& box = dialogs.messages.first();
    QCOMPARE(box.kind, MessageKind::Error);
    QCOMPARE(box.title, QStringLiteral("Błąd uruchomienia"));
    QVERIFY2(box.text.startsWith(QStringLiteral("Aplikacja nie wystartowała:\n")),
             qPrintable(box.text));
    QVERIFY(box.text.contains(QStringLiteral("logo-aplikacja.png")));
    QCOMPARE(box.parent.data(), app->root);
    // The build stopped at the logo: nothing after it exists.
    QVERIFY(app->label_logo == nullptr);
    QVERIFY(app->frame_status == nullptr);
    QVERIFY(app->root->findChild<QMenuBar*>() == nullptr ||
            !app->root->findChild<QMenuBar*>()->isVisible());
}

void StartupTest::closing_the_main_window_ends_the_event_loop() {
    testworld::RunningProgram program;
    QVERIFY(program.start_with({}));
    ZorvaApp* app = program.app.get();

    QTimer::singleShot(50, app->root, [&app] { app->root->close(); });
    QVERIFY(loop_ends_by_itself(*app));
    QVERIFY(!app->root->isVisible());
}

void StartupTest::ending_during_the_splash_drops_the_probes() {
    // The site and the API answer slowly, so both probes are still out when
    // the event loop ends, before the build has begun.
    testworld::TestServer server;
    QVERIFY(server.start());
    server.set_fallback(testworld::Reply::with_status(200).delayed(std::chrono::milliseconds(300)));
    testworld::Environment env;
    env.use_server(server);
    ScriptedDialogs dialogs;
    auto app = std::make_unique<ZorvaApp>();
    QVERIFY(app->splash != nullptr);

    // The loop ends once both probes have reached the server, or, on a
    // machine too slow to send them under the splash, well before its end.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&server] {
        if (server.request_count() >= 2) {
            QApplication::exit(0);
        }
    });
    poll.start(5);
    QTimer::singleShot(100, app->root, [] { QApplication::exit(0); });
    QVERIFY(loop_ends_by_itself(*app));
    poll.stop();
    QVERIFY(app->splash != nullptr);
    QVERIFY(app->label_logo == nullptr);  // the build never began
    if (server.request_count() < 2) {
        QSKIP(
            "Both probes did not reach the server within 100 ms (a sanitizer build is this slow)");
    }
    app.reset();
    // Nothing more goes out once the program has ended.
    const size_t asked = server.request_count();
    QTest::qWait(400);
    QCOMPARE(server.request_count(), asked);
    QVERIFY(dialogs.messages.isEmpty());
}

void StartupTest::termination_signal_closes_the_window_and_ends_the_loop() {
    testworld::RunningProgram program;
    QVERIFY(program.start_with({}));
    ZorvaApp* app = program.app.get();
    close_on_termination_signals(app->root);

    QTimer::singleShot(50, app->root, [] { ::raise(SIGTERM); });
    QVERIFY(loop_ends_by_itself(*app));
    QVERIFY(!app->root->isVisible());
}

void StartupTest::standard_dialogs_speak_polish() {
    testworld::RunningProgram program;
    QVERIFY(program.start_with({}));
    ZorvaApp* app = program.app.get();
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Anuluj"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Save"), QStringLiteral("Zachowaj"));
}

QTEST_MAIN(StartupTest)
#include "test_startup.moc"
