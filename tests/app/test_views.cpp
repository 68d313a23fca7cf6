#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include "app/browser.h"
#include "app/zorva_app.h"
#include "app_harness.h"
#include "lists/read_only_combo.h"
#include "scripted_dialogs.h"
#include "test_server.h"
#include "widgets/label_style.h"

using namespace zorva;
using testworld::Reply;

namespace {

// An item's text as drawn: the "&" before the Alt letter is not shown.
QString drawn_text(const QAction* action) {
    return QString(action->text()).remove(QLatin1Char('&'));
}

QStringList menu_texts(const QMenuBar* bar) {
    QStringList texts;
    for (const QAction* action : bar->actions()) {
        texts << drawn_text(action);
    }
    return texts;
}

int top_in_content(const ZorvaApp& app, const QWidget* widget) {
    return widget->mapTo(app.content, QPoint(0, 0)).y();
}

int bottom_in_content(const ZorvaApp& app, const QWidget* widget) {
    return widget->mapTo(app.content, QPoint(0, widget->height())).y();
}

void click_menu_item(QMenuBar* bar, int index) {
    QAction* action = bar->actions().at(index);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(action).center());
}

}  // namespace

class ViewsTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void menu_bar_and_help_menu_at_start();
    void switching_views_keeps_every_state();
    void home_page_entry_opens_the_site_and_shows_nothing();

  private:
    testworld::TestServer server_;
};

void ViewsTest::initTestCase() {
    QVERIFY(server_.start());
}

void ViewsTest::menu_bar_and_help_menu_at_start() {
    testworld::RunningProgram program;
    QVERIFY(program.start(server_));
    ZorvaApp* app = program.app.get();

    QCOMPARE(menu_texts(app->menu_bar),
             QStringList({"✓ Pogoda", "  Raporty", "Ustawienia", "Pomoc"}));
    QCOMPARE(app->active_tab, QStringLiteral("Pogoda"));
    QCOMPARE(app->idx_pogoda, 0);
    QCOMPARE(app->idx_raporty, 1);
    QVERIFY(app->menu_bar->actions().at(0)->menu() == nullptr);
    QVERIFY(!app->pomoc_menu->isTearOffEnabled());
    QVERIFY(!app->ustawienia_menu->isTearOffEnabled());
    QStringList settings_entries;
    for (const QAction* action : app->ustawienia_menu->actions()) {
        settings_entries << drawn_text(action);
    }
    QCOMPARE(settings_entries, QStringList({"Klucz API…", "Archiwum…"}));
    QStringList entries;
    for (const QAction* action : app->pomoc_menu->actions()) {
        entries << drawn_text(action);
    }
    QCOMPARE(entries,
             QStringList({"🏠  Strona domowa ZORVA sp. z o.o.", "🔄  Sprawdź dostępność aktualizacji",
                          "📜  Log zmian", "ⓘ  O programie"}));
    QVERIFY(app->label_tytul->isVisible());
    QVERIFY(!app->frame_raporty->isVisible());
    QVERIFY(app->label_footer->text().contains(QStringLiteral(" | Wersja 2.4 | ")));
    QCOMPARE(app->content->size(), QSize(420, 420));
}

void ViewsTest::switching_views_keeps_every_state() {
    server_.clear_script();
    server_.script("HEAD", "/", Reply::with_status(503));
    server_.script("GET", "/point/daily",
                   Reply::ok(R"({"data":[{"tmin":-1.5,"tmax":4.0,"tavg":1.2,"prcp":0.0,)"
                             R"("wspd":12.6,"pres":1021.3}]})",
                             "application/json"));
    testworld::RunningProgram program;
    QVERIFY(program.start(server_));
    ZorvaApp* app = program.app.get();
    QVERIFY(app->pomoc_ikona->isVisible());

    app->combo_miasto->pick(QStringLiteral("Różan"));
    QTest::mouseClick(app->btn_sprawdz, Qt::LeftButton);
    QCOMPARE(app->label_polaczenie->text(), QStringLiteral("Dane pobrane"));
    const QString tmin = app->labels_temp.at("tmin")->text();
    QCOMPARE(tmin, QStringLiteral("Tmin: -1.5°C"));
    const int footer_bottom = bottom_in_content(*app, app->label_footer);
    QCOMPARE(footer_bottom, 420);

    click_menu_item(app->menu_bar, app->idx_raporty);
    QCOMPARE(app->active_tab, QStringLiteral("Raporty"));
    QCOMPARE(menu_texts(app->menu_bar),
             QStringList({"  Pogoda", "✓ Raporty", "Ustawienia", "Pomoc"}));
    for (const QWidget* widget :
         {static_cast<QWidget*>(app->label_tytul), app->frame_form, app->frame_status,
          app->frame_temp, static_cast<QWidget*>(app->btn_sprawdz),
          static_cast<QWidget*>(app->loading_label)}) {
        QVERIFY(!widget->isVisible());
    }
    QVERIFY(app->frame_raporty->isVisible());
    // 5 px below the logo and 5 px above the frame.
    QCOMPARE(top_in_content(*app, app->frame_raporty),
             bottom_in_content(*app, app->label_logo) + 10);
    QCOMPARE(app->frame_raporty->width(), 420);
    QCOMPARE(bottom_in_content(*app, app->label_footer), 420);

    // Choosing the active view again changes nothing.
    click_menu_item(app->menu_bar, app->idx_raporty);
    QVERIFY(app->frame_raporty->isVisible());
    QCOMPARE(menu_texts(app->menu_bar),
             QStringList({"  Pogoda", "✓ Raporty", "Ustawienia", "Pomoc"}));

    click_menu_item(app->menu_bar, app->idx_pogoda);
    QCOMPARE(menu_texts(app->menu_bar),
             QStringList({"✓ Pogoda", "  Raporty", "Ustawienia", "Pomoc"}));
    QVERIFY(!app->frame_raporty->isVisible());
    QVERIFY(app->label_tytul->isVisible());
    QVERIFY(app->btn_sprawdz->isVisible());
    QVERIFY(!app->loading_label->isVisible());
    QCOMPARE(app->combo_miasto->text(), QStringLiteral("Różan"));
    QCOMPARE(app->labels_temp.at("tmin")->text(), tmin);
    QCOMPARE(text_colour(app->labels_temp.at("tmin")), QColor("blue"));
    QCOMPARE(app->label_polaczenie->text(), QStringLiteral("Dane pobrane"));
    QCOMPARE(text_colour(app->label_polaczenie), QColor("green"));
    QVERIFY(app->pomoc_ikona->isVisible());
    QCOMPARE(bottom_in_content(*app, app->label_footer), 420);
    QCOMPARE(top_in_content(*app, app->label_tytul), bottom_in_content(*app, app->label_logo) + 5);
}

void ViewsTest::home_page_entry_opens_the_site_and_shows_nothing() {
    testworld::RunningProgram program;
    QVERIFY(program.start(server_));
    ZorvaApp* app = program.app.get();
    const testworld::ScriptedDialogs& dialogs = *program.dialogs;
    QList<QUrl> opened;
    set_browser_for_tests([&opened](const QUrl& url) { opened << url; });
    server_.clear_requests();

    app->pomoc_menu->actions().at(0)->trigger();
    set_browser_for_tests({});

    QCOMPARE(opened, QList<QUrl>{QUrl(QString::fromStdString(server_.base_url()))});
    QVERIFY(dialogs.messages.isEmpty());
    QCOMPARE(server_.request_count(), size_t(0));
}

QTEST_MAIN(ViewsTest)
#include "test_views.moc"
