// The whole program worked with the keyboard alone: every control, menu and
// window reached and used by keys, the focus always on a visible widget and
// back where the person was after each action. Screenshots of the keyboard
// states go beside the layout test's.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "app/browser.h"
#include "app/zorva_app.h"
#include "app_harness.h"
#include "dialogs/dialogs.h"
#include "help/about.h"
#include "lists/read_only_combo.h"
#include "screenshots.h"
#include "scripted_dialogs.h"
#include "settings_dialogs/api_key_dialog.h"
#include "settings_dialogs/archive_dialog.h"
#include "site_paths.h"
#include "test_server.h"

using namespace zorva;
using testworld::Reply;

namespace {

const char* const kRecord =
    R"({"data":[{"tmin":-1.5,"tmax":4.0,"tavg":1.2,"prcp":0.0,"wspd":12.6,"pres":1021.3}]})";

using testworld::save_screenshot;

QWidget* focused() {
    return QApplication::focusWidget();
}

// A key as the person presses it: to whatever holds the keyboard now.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::activePopupWidget();
    if (target == nullptr) {
        target = focused() != nullptr ? focused() : QApplication::activeWindow();
    }
    QVERIFY2(target != nullptr, "no widget takes the keyboard");
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

// True once `window` is the active window: the one the keys go to.
bool becomes_active(QWidget* window) {
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

// Where the person reads a widget: its top left corner in the window.
QPoint place_of(const QWidget* widget) {
    return widget->mapTo(widget->window(), QPoint(0, 0));
}

bool reads_before(const QWidget* first, const QWidget* second) {
    const QPoint a = place_of(first);
    const QPoint b = place_of(second);
    // Widgets of one row share their middle line, give or take a few pixels.
    const int a_middle = a.y() + first->height() / 2;
    const int b_middle = b.y() + second->height() / 2;
    if (std::abs(a_middle - b_middle) <= 4) {
        return a.x() < b.x();
    }
    return a_middle < b_middle;
}

QString name_of(const QWidget* widget) {
    QString text;
    if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
        text = button->text();
    } else if (const auto* list = qobject_cast<const ReadOnlyCombo*>(widget)) {
        text = list->text();
    }
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(widget->metaObject()->className()), text);
}

}  // namespace

class KeyboardTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void focus_starts_on_the_locality_list();
    void tab_follows_the_visual_order_data();
    void tab_follows_the_visual_order();
    void return_runs_each_action_and_the_focus_comes_back();
    void menus_open_with_f10_and_alt_letters();
    void help_entries_open_by_their_letters();
    void update_pop_up_link_by_tab_and_return();
    void windows_close_with_escape();

  private:
    void start();
    // The focus is on a widget the person can see.
    static void expect_visible_focus(QWidget* expected = nullptr);
    ZorvaApp& app() { return *program_.app; }

    testworld::TestServer server_;
    testworld::RunningProgram program_;
    QTemporaryDir out_;
};

void KeyboardTest::initTestCase() {
    QVERIFY(server_.start());
    QVERIFY(out_.isValid());
}

void KeyboardTest::init() {
    server_.clear_script();
    server_.script("HEAD", "/", Reply::with_status(503));
    server_.script("HEAD", testworld::image_path(2023, 10), Reply::with_status(200));
    server_.script("GET", testworld::image_path(2023, 10), Reply::ok("obraz", "image/png"));
    server_.script("GET", "/point/daily", Reply::ok(kRecord, "application/json"));
    server_.script("GET", "/app/version.json",
                   Reply::ok(R"({"version":"9.9"})", "application/json"));
    start();
}

void KeyboardTest::cleanup() {
    set_browser_for_tests({});
    program_.stop();
}

void KeyboardTest::start() {
    QVERIFY(program_.start(server_, testworld::at(2023, 11, 10)));
    app().root->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(app().root));
}

void KeyboardTest::expect_visible_focus(QWidget* expected) {
    QWidget* widget = focused();
    QVERIFY2(widget != nullptr, "nothing has the focus");
    if (expected != nullptr) {
        QVERIFY2(widget == expected, qPrintable(QStringLiteral("the focus is on %1, not %2")
                                                    .arg(name_of(widget), name_of(expected))));
    }
    QVERIFY2(widget->isVisible(), qPrintable(name_of(widget)));
    QVERIFY(widget->hasFocus());
}

void KeyboardTest::focus_starts_on_the_locality_list() {
    expect_visible_focus(app().combo_miasto);
    save_screenshot(app().root, QStringLiteral("keyboard_start"));
}

void KeyboardTest::tab_follows_the_visual_order_data() {
    QTest::addColumn<QString>("view");
    QTest::addColumn<int>("controls");
    // Locality, day, month, year and the button; in the reports view the
    // locality, two dates, the report button, the month and its button.
    QTest::newRow("weather") << QStringLiteral("Pogoda") << 5;
    QTest::newRow("reports") << QStringLiteral("Raporty") << 10;
}

void KeyboardTest::tab_follows_the_visual_order() {
    QFETCH(QString, view);
    QFETCH(int, controls);
    press(view == QLatin1String("Pogoda") ? Qt::Key_P : Qt::Key_R, Qt::AltModifier);
    QCOMPARE(app().active_tab, view);
    QWidget* first = view == QLatin1String("Pogoda") ? static_cast<QWidget*>(app().combo_miasto)
                                                     : app().combo_r_miasto;
    // A view switch puts the focus on the view's first control.
    expect_visible_focus(first);

    QList<QWidget*> walked = {first};
    for (int step = 0; step < controls; ++step) {
        press(Qt::Key_Tab);
        expect_visible_focus();
        if (focused() == first) {
            break;
        }
        QVERIFY2(reads_before(walked.last(), focused()),
                 qPrintable(name_of(walked.last()) + " before " + name_of(focused())));
        walked << focused();
    }
    QCOMPARE(static_cast<int>(walked.size()), controls);
    // Once round, Tab comes back to the first control; Shift+Tab goes back.
    QCOMPARE(focused(), first);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    expect_visible_focus(walked.last());
}

void KeyboardTest::return_runs_each_action_and_the_focus_comes_back() {
    testworld::ScriptedDialogs& boxes = *program_.dialogs;

    // The lookup: Return on the focused button.
    app().btn_sprawdz->setFocus();
    press(Qt::Key_Return);
    QCOMPARE(app().label_polaczenie->text(), QStringLiteral("Dane pobrane"));
    expect_visible_focus(app().btn_sprawdz);
    save_screenshot(app().root, QStringLiteral("keyboard_after_lookup"));

    // The report, with Enter from the keypad; no records in the range.
    server_.script("GET", "/point/daily", Reply::ok(R"({"data":[]})", "application/json"));
    press(Qt::Key_R, Qt::AltModifier);
    app().btn_generuj->setFocus();
    press(Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(boxes.messages.size(), 1);
    QCOMPARE(boxes.messages.last().text, QStringLiteral("Brak danych dla wybranego zakresu."));
    expect_visible_focus(app().btn_generuj);

    // The summary download, to a file the save dialog is given.
    const QString target = out_.filePath(QStringLiteral("zestawienie.png"));
    boxes.next_file_names = QStringList{target};
    app().btn_zestawienia->setFocus();
    press(Qt::Key_Return);
    QCOMPARE(boxes.messages.size(), 2);
    QCOMPARE(boxes.messages.last().title, QStringLiteral("Zestawienia"));
    QVERIFY(QFile::exists(target));
    expect_visible_focus(app().btn_zestawienia);
    save_screenshot(app().root, QStringLiteral("keyboard_after_download"));

    // Space still works as it always did.
    boxes.next_file_names = QStringList{target};
    press(Qt::Key_Space);
    QCOMPARE(boxes.messages.size(), 3);
    expect_visible_focus(app().btn_zestawienia);
}

void KeyboardTest::menus_open_with_f10_and_alt_letters() {
    QMenuBar* bar = app().menu_bar;
    const QList<QAction*> items = bar->actions();

    // F10: the menu bar takes the keys, its first item drawn highlighted.
    press(Qt::Key_F10);
    expect_visible_focus(bar);
    QCOMPARE(bar->activeAction(), items.at(app().idx_pogoda));
    const QImage drawn = bar->grab().toImage();
    const QRect item = bar->actionGeometry(items.at(app().idx_pogoda));
    QCOMPARE(drawn.pixelColor(item.left() + 2, item.center().y()),
             bar->palette().color(QPalette::Highlight));
    save_screenshot(app().root, QStringLiteral("keyboard_menu_bar_f10"));

    // The arrows move the highlight, Return chooses the view.
    press(Qt::Key_Right);
    QCOMPARE(bar->activeAction(), items.at(app().idx_raporty));
    press(Qt::Key_Return);
    QCOMPARE(app().active_tab, QStringLiteral("Raporty"));
    expect_visible_focus(app().combo_r_miasto);

    // Down on "Pomoc" opens it; Escape closes it and then leaves the bar.
    press(Qt::Key_F10);
    for (int step = 0; step < 3; ++step) {
        press(Qt::Key_Right);
    }
    QCOMPARE(bar->activeAction(), app().pomoc_menu->menuAction());
    press(Qt::Key_Down);
    QTRY_COMPARE(QApplication::activePopupWidget(), app().pomoc_menu);
    save_screenshot(app().pomoc_menu, QStringLiteral("keyboard_help_menu"));
    press(Qt::Key_Escape);
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    press(Qt::Key_Escape);
    expect_visible_focus(app().combo_r_miasto);

    // Alt and the underlined letter: each item of the bar.
    press(Qt::Key_P, Qt::AltModifier);
    QCOMPARE(app().active_tab, QStringLiteral("Pogoda"));
    expect_visible_focus(app().combo_miasto);
    // Escape closes the menu and leaves its item highlighted; a second
    // Escape leaves the bar.
    for (QMenu* menu : {app().ustawienia_menu, app().pomoc_menu}) {
        press(menu == app().pomoc_menu ? Qt::Key_O : Qt::Key_U, Qt::AltModifier);
        QTRY_COMPARE(QApplication::activePopupWidget(), menu);
        QCOMPARE(menu->activeAction(), menu->actions().first());
        press(Qt::Key_Escape);
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
        expect_visible_focus(bar);
        QCOMPARE(bar->activeAction(), menu->menuAction());
        press(Qt::Key_Escape);
        QTRY_COMPARE(focused(), static_cast<QWidget*>(app().combo_miasto));
        expect_visible_focus(app().combo_miasto);
    }

    // A tap of Alt opens the bar the same way, highlight and all.
    press(Qt::Key_Alt);
    expect_visible_focus(bar);
    QCOMPARE(bar->activeAction(), items.at(app().idx_pogoda));
    QCOMPARE(bar->grab().toImage().pixelColor(item.left() + 2, item.center().y()),
             bar->palette().color(QPalette::Highlight));
    press(Qt::Key_Escape);
    QTRY_COMPARE(focused(), static_cast<QWidget*>(app().combo_miasto));
    expect_visible_focus(app().combo_miasto);

    // The letters only underline: the texts read as before.
    QStringList shown;
    for (const QAction* action : items) {
        shown << QString(action->text()).remove(QLatin1Char('&'));
    }
    QCOMPARE(shown, QStringList({"✓ Pogoda", "  Raporty", "Ustawienia", "Pomoc"}));
}

void KeyboardTest::help_entries_open_by_their_letters() {
    QList<QUrl> opened;
    set_browser_for_tests([&opened](const QUrl& url) { opened << url; });
    testworld::ScriptedDialogs& boxes = *program_.dialogs;

    // Alt+O, S: the home page.
    press(Qt::Key_O, Qt::AltModifier);
    press(Qt::Key_S);
    QTRY_COMPARE(opened.size(), 1);
    QCOMPARE(opened.first(), QUrl(app().settings.site_url));
    expect_visible_focus(app().combo_miasto);

    // Alt+O, O: the About box.
    press(Qt::Key_O, Qt::AltModifier);
    press(Qt::Key_O);
    QTRY_COMPARE(boxes.messages.size(), 1);
    QCOMPARE(boxes.messages.first().title, QStringLiteral("O programie"));

    // Alt+O, L: the change log, whose text scrolls at once.
    press(Qt::Key_O, Qt::AltModifier);
    press(Qt::Key_L);
    QPointer<QWidget> log = app().root->findChild<QWidget*>(QStringLiteral("change_log"));
    QVERIFY(log != nullptr);
    QVERIFY(becomes_active(log));
    auto* text = log->findChild<QPlainTextEdit*>();
    expect_visible_focus(text);
    QCOMPARE(text->verticalScrollBar()->value(), 0);
    press(Qt::Key_PageDown);
    QVERIFY(text->verticalScrollBar()->value() > 0);
    save_screenshot(log, QStringLiteral("keyboard_change_log_paged"));
    press(Qt::Key_Escape);
    QTRY_VERIFY(log == nullptr);
    QTRY_COMPARE(QApplication::activeWindow(), app().root);
    expect_visible_focus(app().combo_miasto);

    // Alt+U, K: the key dialog.
    press(Qt::Key_U, Qt::AltModifier);
    press(Qt::Key_K);
    QTRY_VERIFY(app().api_key_dialog != nullptr && app().api_key_dialog->isVisible());
    QVERIFY(becomes_active(app().api_key_dialog));
    expect_visible_focus();
    press(Qt::Key_Escape);
    QTRY_VERIFY(app().api_key_dialog == nullptr || !app().api_key_dialog->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), app().root);

    // Alt+U, A: the archive dialog, the focus on its choice.
    press(Qt::Key_U, Qt::AltModifier);
    press(Qt::Key_A);
    QTRY_VERIFY(app().archive_dialog != nullptr && app().archive_dialog->isVisible());
    QVERIFY(becomes_active(app().archive_dialog));
    expect_visible_focus(app().archive_dialog->radio_lokalne);
    press(Qt::Key_Escape);
    QTRY_VERIFY(app().archive_dialog == nullptr);
    QTRY_COMPARE(QApplication::activeWindow(), app().root);
}

void KeyboardTest::update_pop_up_link_by_tab_and_return() {
    QList<QUrl> opened;
    set_browser_for_tests([&opened](const QUrl& url) { opened << url; });

    // Alt+O, A: the update check finds a newer version.
    press(Qt::Key_O, Qt::AltModifier);
    press(Qt::Key_A);
    QPointer<QWidget> pop_up = app().root->findChild<QWidget*>(QStringLiteral("update_popup"));
    QVERIFY(pop_up != nullptr);
    QVERIFY(becomes_active(pop_up));
    auto* link = pop_up->findChild<QLabel*>(QStringLiteral("link"));

    press(Qt::Key_Tab);
    expect_visible_focus(link);
    save_screenshot(pop_up, QStringLiteral("keyboard_update_link_focused"));
    // The focused link is drawn framed, unlike the unfocused one.
    const QImage with_focus = link->grab().toImage();
    link->clearFocus();
    const QImage without_focus = link->grab().toImage();
    QVERIFY(with_focus != without_focus);
    link->setFocus();

    press(Qt::Key_Return);
    QCOMPARE(opened, QList<QUrl>{QUrl(QString::fromStdString(server_.url("/app/zorva.zip")))});
    QTRY_VERIFY(pop_up == nullptr);
    QTRY_COMPARE(QApplication::activeWindow(), app().root);
    expect_visible_focus(app().combo_miasto);
}

void KeyboardTest::windows_close_with_escape() {
    // The update pop-up holds the input; Escape still reaches it.
    app().check_for_update();
    QPointer<QWidget> pop_up = app().root->findChild<QWidget*>(QStringLiteral("update_popup"));
    QVERIFY(pop_up != nullptr);
    QVERIFY(becomes_active(pop_up));
    press(Qt::Key_Escape);
    QTRY_VERIFY(pop_up == nullptr);

    // The About box as the program shows it.
    const auto box = make_message_box(app().root, MessageKind::Information,
                                      QStringLiteral("O programie"), about_text());
    box->show();
    QVERIFY(becomes_active(box.get()));
    expect_visible_focus();
    press(Qt::Key_Escape);
    QTRY_VERIFY(!box->isVisible());
}

QTEST_MAIN(KeyboardTest)
#include "test_keyboard.moc"
