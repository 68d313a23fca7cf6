#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "access/accessibility.h"
#include "access/keyboard_access.h"
#include "app/browser.h"
#include "app/identity.h"
#include "app/zorva_app.h"
#include "lists/read_only_combo.h"
#include "look/constants.h"
#include "placement/stacking.h"
#include "widgets/label_style.h"

namespace zorva {
namespace {

const QString kPogoda = QStringLiteral("Pogoda");
const QString kRaporty = QStringLiteral("Raporty");

// "&" marks the letter that Alt opens the item with; Qt draws it underlined.
QString view_label(const QString& view, bool active) {
    return (active ? QStringLiteral("✓ &") : QStringLiteral("  &")) + view;
}

}  // namespace

void ZorvaApp::build_reports_frame() {
    frame_raporty = new QWidget;
    auto* column = new QVBoxLayout(frame_raporty);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    stack(view_column, frame_raporty, Placement{5, 0, 0, 0, {}});
    set_placed(frame_raporty, false);
}

void ZorvaApp::build_menu_bar() {
    menu_bar = new QMenuBar;
    use_program_interface(menu_bar);
    active_tab = kPogoda;

    QAction* pogoda = menu_bar->addAction(view_label(kPogoda, false));
    idx_pogoda = static_cast<int>(menu_bar->actions().indexOf(pogoda));
    QObject::connect(pogoda, &QAction::triggered, menu_bar, [this] { set_tab(kPogoda); });
    QAction* raporty = menu_bar->addAction(view_label(kRaporty, false));
    idx_raporty = static_cast<int>(menu_bar->actions().indexOf(raporty));
    QObject::connect(raporty, &QAction::triggered, menu_bar, [this] { set_tab(kRaporty); });

    ustawienia_menu = new QMenu(QStringLiteral("&Ustawienia"), menu_bar);
    ustawienia_menu->setTearOffEnabled(false);
    ustawienia_menu->addAction(QStringLiteral("&Klucz API…"), [this] { pokaz_klucz_api(); });
    ustawienia_menu->addAction(QStringLiteral("&Archiwum…"), [this] { pokaz_archiwum(); });
    menu_bar->addMenu(ustawienia_menu);

    pomoc_menu = new QMenu(QStringLiteral("P&omoc"), menu_bar);
    pomoc_menu->setTearOffEnabled(false);
    pomoc_menu->addAction(QStringLiteral("🏠  &Strona domowa ZORVA sp. z o.o."),
                          [this] { otworz_strone_domowa(); });
    pomoc_menu->addAction(QStringLiteral("🔄  Sprawdź dostępność &aktualizacji"),
                          [this] { check_for_update(); });
    pomoc_menu->addAction(QStringLiteral("📜  &Log zmian"), [this] { pokaz_log_zmian(); });
    pomoc_menu->addAction(QStringLiteral("ⓘ  &O programie"), [this] { pokaz_o_programie(); });
    menu_bar->addMenu(pomoc_menu);

    root->setMenuBar(menu_bar);
    open_menu_bar_with_f10(menu_bar, root);
}

void ZorvaApp::build_footer() {
    label_footer =
        make_label(MAKER_NOTICE + QStringLiteral(" | Wersja ") + CURRENT_VERSION +
                       QStringLiteral(" | ") + AUTHOR_CREDIT,
                   make_font(QStringLiteral("Segoe UI"), 9, false, true), QColor(FOOTER_TEXT));
    label_footer->setAlignment(Qt::AlignCenter);
    label_footer->setContentsMargins(0, 2, 0, 6);
    // Below the stretch that ends the content column: always on the bottom edge.
    content->layout()->addWidget(label_footer);
}

void ZorvaApp::set_tab(const QString& view) {
    active_tab = view;
    if (view == kPogoda) {
        show_pogoda();
    } else {
        show_raporty();
    }
    const QList<QAction*> items = menu_bar->actions();
    items[idx_pogoda]->setText(view_label(kPogoda, view == kPogoda));
    items[idx_raporty]->setText(view_label(kRaporty, view == kRaporty));
    // The keyboard starts where the view starts: its locality list.
    (view == kPogoda ? combo_miasto : combo_r_miasto)->setFocus(Qt::OtherFocusReason);
    mark_view_item(items[idx_pogoda], view == kPogoda);
    mark_view_item(items[idx_raporty], view == kRaporty);
}

void ZorvaApp::show_pogoda() {
    // The loading label belongs to the lookup: it is never brought back here.
    const QList<QWidget*> weather = {label_tytul, frame_form, frame_status, frame_temp,
                                     btn_sprawdz};
    for (QWidget* widget : weather) {
        set_placed(widget, true);
    }
    set_placed(frame_raporty, false);
}

void ZorvaApp::show_raporty() {
    const QList<QWidget*> weather = {label_tytul, frame_form,  frame_status,
                                     frame_temp,  btn_sprawdz, loading_label};
    for (QWidget* widget : weather) {
        set_placed(widget, false);
    }
    set_placed(frame_raporty, true);
}

void ZorvaApp::otworz_strone_domowa() {
    open_in_browser(QUrl(settings.site_url));
}

}  // namespace zorva
