// What a screen reader learns of the program through QAccessible, the
// interfaces Qt's AT-SPI bridge reads: the name, role, value, state and
// relations of every control in both views, the menus and the pop-ups, and
// the look of an open drop-down list and a busy button (saved under
// "screenshots" beside this test).
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <tuple>
#include <vector>

#include "app/zorva_app.h"
#include "app_harness.h"
#include "archive/stand_in_texts.h"
#include "lists/read_only_combo.h"
#include "look/constants.h"
#include "look/readable_colours.h"
#include "screenshots.h"
#include "test_server.h"
#include "widgets/busy_button.h"

using namespace zorva;
using testworld::Reply;
using testworld::save_screenshot;
using testworld::screenshot_folder;

namespace {

// Qt creates the interface at the first request and keeps it in its own cache, so callers do not
// delete it. An object that has none gives null.
QAccessibleInterface* interface_of(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// Takes direct children in the order the parent gives them, so comparing the result checks the
// order as well as the words.
QStringList names_of_children(QAccessibleInterface* parent) {
    QStringList names;
    for (int i = 0; i < parent->childCount(); ++i) {
        names << parent->child(i)->text(QAccessible::Name);
    }
    return names;
}

// Every interface under `top` that a reader would visit (shown, not a
// decoration), with the names of those that say nothing of what they are.
void visit(QAccessibleInterface* node, QList<QAccessibleInterface*>& shown) {
    // An invisible node ends the walk for its whole subtree. Called on a hidden window, the walk
    // therefore collects nothing, and a caller that expects faults to be found must show the
    // window first.
    if (node == nullptr || node->state().invisible) {
        return;
    }
    shown << node;
    for (int i = 0; i < node->childCount(); ++i) {
        visit(node->child(i), shown);
    }
}

// Names that a reader would read as noise: pictures and marks, or nothing
// where a control needs a name.
QStringList faulty_names(QWidget* window) {
    QList<QAccessibleInterface*> shown;
    visit(interface_of(window), shown);
    QStringList faults;
    // The ampersand stands among the pictures because Qt marks a mnemonic with it, and a reader
    // would speak one left in a name. A name that holds two of these marks is reported twice, once
    // for each.
    const QStringList marks = {QStringLiteral("✓"), QStringLiteral("📍"), QStringLiteral("📅"),
                               QStringLiteral("🏠"), QStringLiteral("🔄"), QStringLiteral("📜"),
                               QStringLiteral("ⓘ"), QStringLiteral("❔"), QStringLiteral("&")};
    for (QAccessibleInterface* node : shown) {
        const QString name = node->text(QAccessible::Name);
        for (const QString& mark : marks) {
            if (name.contains(mark)) {
                faults << QStringLiteral("\"%1\" says %2").arg(name, mark);
            }
        }
        const QAccessible::Role role = node->role();
        const bool control = role == QAccessible::ComboBox || role == QAccessible::Button ||
                             role == QAccessible::EditableText || role == QAccessible::CheckBox ||
                             role == QAccessible::MenuItem || role == QAccessible::Graphic;
        // A name made of spaces counts as none. Containers and plain texts may go without one, as
        // their roles are not in the list above. The message gives the role as its number in
        // QAccessible::Role.
        if (control && name.trimmed().isEmpty()) {
            faults << QStringLiteral("a %1 without a name").arg(role);
        }
    }
    return faults;
}

// The relation says what the other object is to this one: asked for Label, a list gives the labels
// that name it; asked for Labelled, a label gives what it names.
QStringList names_of_related(QAccessibleInterface* node, QAccessible::Relation relation) {
    QStringList names;
    for (const auto& [other, kind] : node->relations(relation)) {
        names << other->text(QAccessible::Name);
    }
    return names;
}

// Reads the state of each entry's own interface, so it shows what a reader walking the list would
// hear as selected, not what the widget holds as its current index.
QStringList selected_names(QAccessibleInterface* entries) {
    QStringList names;
    for (int i = 0; i < entries->childCount(); ++i) {
        if (entries->child(i)->state().selected) {
            names << entries->child(i)->text(QAccessible::Name);
        }
    }
    return names;
}

// The colour drawn most in `area` of `image`.
QColor most_drawn(const QImage& image, const QRect& area) {
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // Counts exact colours. The blended shades at the edges of letters are counted apart
            // from each other, so the plain fill of the area comes out on top.
            ++counts[image.pixel(x, y)];
        }
    }
    // The area must hold at least one pixel, because the result is read through this iterator. On
    // a tie the lowest colour value wins, as the map is sorted by it.
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](auto a, auto b) { return a.second < b.second; });
    // A QColor made from a QRgb is opaque, which lets it compare equal to a colour made from a
    // constant.
    return QColor(most->first);
}

// Finds the colour of dark text on a lighter ground: blended edge pixels are lighter than the pen,
// so the darkest pixel is one that a stroke covers fully. The search starts from white, which is
// also the answer for an area with nothing darker.
QColor darkest(const QImage& image, const QRect& area) {
    QColor dark = Qt::white;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.lightness() < dark.lightness()) {
                dark = colour;
            }
        }
    }
    return dark;
}

}  // namespace

// Qt Test finds the private slots by itself and runs initTestCase once, then init and cleanup
// around each test and around each row of a data-driven one. The server is shared by the whole
// run, while the program is started anew each time, so a test may leave the view, the status or a
// list's value changed.
class AccessibilityTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void lists_are_named_by_what_they_hold_data();
    void lists_are_named_by_what_they_hold();
    void nothing_reads_as_noise_in_either_view();
    void pictures_and_buttons();
    void menu_items_say_their_words_and_checked_state();
    void status_is_read_as_written();
    void pop_ups_name_their_controls();
    void open_list_shows_the_picked_entry();
    void archive_notice_is_readable();
    void busy_button_label_is_readable();

  private:
    testworld::TestServer server_;
    // Declared after the server and so destroyed before it: the program does not outlive the
    // server it was started with.
    testworld::RunningProgram program_;
};

void AccessibilityTest::initTestCase() {
    // A failure here makes Qt Test pass over the test functions, none of which can do without the
    // server.
    QVERIFY(server_.start());
}

void AccessibilityTest::init() {
    // The server outlives the single test, so what was scripted for the one before is dropped
    // first. The replies are in place before the program starts and can ask for them.
    server_.clear_script();
    server_.script("HEAD", "/", Reply::with_status(200));
    server_.script("GET", "/app/version.json",
                   Reply::ok(R"({"version":"12.10.2030"})", "application/json"));
    // When init fails, Qt Test does not run the test function, so the tests use the program
    // without checking again that it started.
    QVERIFY(program_.start(server_));
}

void AccessibilityTest::cleanup() {
    // Also reached after a failed check, since QVERIFY and QCOMPARE only return from the test
    // function. Clean-up at the end of a test would be skipped in that case.
    program_.stop();
}

// The suffix ties this to the test of the same name. Qt Test calls it to build the rows before
// init starts the program, so a row can carry the name of a list but not a pointer to it.
void AccessibilityTest::lists_are_named_by_what_they_hold_data() {
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("name");
    // An empty string here means that no label may have the list as its buddy. In a date group the
    // label belongs to the day, and the month and year beside it have none.
    QTest::addColumn<QString>("label");  // the label tied to it, if any

    const QString weather = QStringLiteral("Pogoda");
    const QString reports = QStringLiteral("Raporty");
    QTest::newRow("locality") << "combo_miasto" << weather << "Miejscowość"
                              << "Miejscowość:";
    QTest::newRow("day") << "combo_dzien" << weather << "Dzień"
                         << "Data:";
    QTest::newRow("month") << "combo_miesiac" << weather << "Miesiąc"
                           << "";
    QTest::newRow("year") << "combo_rok" << weather << "Rok"
                          << "";
    QTest::newRow("report locality") << "combo_r_miasto" << reports << "Miejscowość"
                                     << "Miejscowość:";
    // This view holds two dates of three lists each. Without the prefix in the name, the two day
    // lists would sound the same, and so would the two for the month and the two for the year.
    QTest::newRow("from day") << "combo_r_od_dzien" << reports << "Od: dzień"
                              << "Od:";
    QTest::newRow("from month") << "combo_r_od_miesiac" << reports << "Od: miesiąc"
                                << "";
    QTest::newRow("from year") << "combo_r_od_rok" << reports << "Od: rok"
                               << "";
    QTest::newRow("to day") << "combo_r_do_dzien" << reports << "Do: dzień"
                            << "Do:";
    QTest::newRow("to month") << "combo_r_do_miesiac" << reports << "Do: miesiąc"
                              << "";
    QTest::newRow("to year") << "combo_r_do_rok" << reports << "Do: rok"
                             << "";
    QTest::newRow("summary month") << "combo_z_miesiacrok" << reports << "Miesiąc"
                                   << "Miesiąc:";
}

void AccessibilityTest::lists_are_named_by_what_they_hold() {
    QFETCH(QString, member);
    QFETCH(QString, view);
    QFETCH(QString, name);
    QFETCH(QString, label);
    ZorvaApp& app = *program_.app;
    // The list has to be on the view in front; otherwise its state would be invisible and the
    // check of that state below would fail.
    app.set_tab(view);
    // Turns the name in the row into the pointer of the program now running. A row whose name is
    // not listed here makes at() throw.
    const std::map<QString, ReadOnlyCombo*> lists = {
        {"combo_miasto", app.combo_miasto},
        {"combo_dzien", app.combo_dzien},
        {"combo_miesiac", app.combo_miesiac},
        {"combo_rok", app.combo_rok},
        {"combo_r_miasto", app.combo_r_miasto},
        {"combo_r_od_dzien", app.combo_r_od_dzien},
        {"combo_r_od_miesiac", app.combo_r_od_miesiac},
        {"combo_r_od_rok", app.combo_r_od_rok},
        {"combo_r_do_dzien", app.combo_r_do_dzien},
        {"combo_r_do_miesiac", app.combo_r_do_miesiac},
        {"combo_r_do_rok", app.combo_r_do_rok},
        {"combo_z_miesiacrok", app.combo_z_miesiacrok},
    };
    ReadOnlyCombo* list = lists.at(member);
    QAccessibleInterface* node = interface_of(list);
    QVERIFY(node != nullptr);
    QCOMPARE(node->role(), QAccessible::ComboBox);
    QCOMPARE(node->text(QAccessible::Name), name);
    QCOMPARE(node->text(QAccessible::Value), list->text());
    // Orca reads the value as the list's text, all of it selected.
    QAccessibleTextInterface* shown = node->textInterface();
    QVERIFY(shown != nullptr);
    QCOMPARE(shown->text(0, shown->characterCount()), list->text());
    // An empty value has no selection; any other has a single one over the whole text, so a value
    // of 7 characters gives the offsets 0 and 7.
    QCOMPARE(shown->selectionCount(), list->text().isEmpty() ? 0 : 1);
    // Starting from -1 shows whether selection() wrote the offsets at all. For an empty value it
    // must still set both to 0.
    int start = -1;
    int end = -1;
    shown->selection(0, &start, &end);
    QCOMPARE(std::make_pair(start, end), std::make_pair(0, int(list->text().size())));
    QVERIFY(!node->state().invisible);
    QVERIFY(node->state().collapsed);
    QVERIFY(node->state().hasPopup);

    // The list is spoken by its own name: it names no label (a screen reader
    // would say the label instead), while the label beside it still names
    // the list it is for, and is its buddy.
    QCOMPARE(names_of_related(node, QAccessible::Label), QStringList());
    QLabel* buddy_label = nullptr;
    // A label knows its buddy, but a widget does not know its label, so the search goes through
    // the labels of the whole window.
    for (QLabel* shown : app.root->findChildren<QLabel*>()) {
        if (shown->buddy() == list) {
            buddy_label = shown;
        }
    }
    // Compares two yes-or-no answers, so it works both ways: a row with a label needs one to be
    // found, and a row without fails if one is.
    QCOMPARE(buddy_label != nullptr, !label.isEmpty());
    if (buddy_label != nullptr) {
        QCOMPARE(interface_of(buddy_label)->text(QAccessible::Name), label);
        QCOMPARE(names_of_related(interface_of(buddy_label), QAccessible::Labelled),
                 QStringList{name});
    }

    // Its one child is the list that drops down, with the entries.
    QCOMPARE(node->childCount(), 1);
    QAccessibleInterface* entries = node->child(0);
    QCOMPARE(entries->object(), list->view());
    // The way up must agree with the way down, since a reader asks an entry's parent for its
    // position.
    QCOMPARE(node->indexOfChild(entries), 0);
    // The selected entry is the value, also while the list is closed.
    QCOMPARE(selected_names(entries),
             list->entries().contains(list->text()) ? QStringList{list->text()} : QStringList());

    // Another value leaves the name what it is.
    const QStringList entries_now = list->entries();
    const QString other = entries_now.isEmpty() ? QStringLiteral("x") : entries_now.first();
    // Picks a value other than the present one: the first entry, or the last when the first is
    // already shown. With a single entry the value stays the same. An empty list is given a text
    // that is not among its entries, so no selection is checked for it.
    list->set_text(other == list->text() ? entries_now.last() : other);
    // The interfaces are the ones fetched before the change, so these checks also prove that they
    // follow the list and hold no copy of its earlier value.
    QCOMPARE(node->text(QAccessible::Value), list->text());
    QCOMPARE(node->text(QAccessible::Name), name);
    if (!entries_now.isEmpty()) {
        QCOMPARE(selected_names(entries), QStringList{list->text()});
    }

    // Its action opens the list (an empty one has nothing to drop down).
    if (list->count() == 0) {
        return;
    }
    QAccessibleActionInterface* actions = node->actionInterface();
    QVERIFY(actions != nullptr);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    // The list need not be on screen when the action returns, so this polls until it is.
    QTRY_VERIFY(list->view()->isVisible());
    QVERIFY(node->state().expanded);
    list->hidePopup();
}

void AccessibilityTest::nothing_reads_as_noise_in_either_view() {
    ZorvaApp& app = *program_.app;
    for (const QString& view : {QStringLiteral("Pogoda"), QStringLiteral("Raporty")}) {
        app.set_tab(view);
        // The walk passes over widgets that are not visible, so each view has to be brought to the
        // front to be checked.
        const QStringList faults = faulty_names(app.root);
        // The message carries the view and its faults together, so one run shows what has to be
        // put right in that view.
        QVERIFY2(faults.isEmpty(), qPrintable(view + QStringLiteral(": ") + faults.join("; ")));
    }
    // The pictures before the row labels are there, but passed by.
    QList<QLabel*> pictures;
    for (QLabel* label : app.root->findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("📍") || label->text() == QStringLiteral("📅")) {
            pictures << label;
        }
    }
    // Guards the loop below: if the pictures were replaced or lost, nothing would match and the
    // loop would pass without a check. The search covers both views, as findChildren also returns
    // hidden labels.
    QCOMPARE(pictures.size(), 6);
    for (QLabel* picture : pictures) {
        QAccessibleInterface* node = interface_of(picture);
        // This is the state that makes visit() pass a node by, so faulty_names raises no fault
        // about these pictures.
        QVERIFY(node->state().invisible);
        QVERIFY(node->text(QAccessible::Name).isEmpty());
    }
}

void AccessibilityTest::pictures_and_buttons() {
    ZorvaApp& app = *program_.app;
    QAccessibleInterface* logo = interface_of(app.label_logo);
    QCOMPARE(logo->text(QAccessible::Name), QStringLiteral("Logo ZORVA"));
    // The tests' program reads the source tree's logo: it is a picture.
    QVERIFY(!app.label_logo->pixmap().isNull());
    // QLabel's role follows its content: Graphic with a pixmap, StaticText with text. The check of
    // the pixmap comes first so that a logo that failed to load is not taken for a wrong role.
    QCOMPARE(logo->role(), QAccessible::Graphic);

    QAccessibleInterface* help = interface_of(app.pomoc_ikona);
    QCOMPARE(help->text(QAccessible::Name), QStringLiteral("Pomoc"));
    QCOMPARE(help->text(QAccessible::Description),
             QStringLiteral("Sprawdź swoje połączenie internetowe"));

    const std::vector<std::pair<QPushButton*, QString>> buttons = {
        {app.btn_sprawdz, QStringLiteral("SPRAWDŹ POGODĘ")},
        {app.btn_generuj, QStringLiteral("GENERUJ RAPORT PDF")},
        {app.btn_zestawienia, QStringLiteral("POBIERZ INFORMACJE POGODOWE")},
    };
    for (const auto& [button, name] : buttons) {
        QAccessibleInterface* node = interface_of(button);
        QCOMPARE(node->role(), QAccessible::Button);
        QCOMPARE(node->text(QAccessible::Name), name);
    }
}

void AccessibilityTest::menu_items_say_their_words_and_checked_state() {
    ZorvaApp& app = *program_.app;
    QAccessibleInterface* bar = interface_of(app.menu_bar);
    QCOMPARE(bar->role(), QAccessible::MenuBar);
    QCOMPARE(names_of_children(bar), QStringList({"Pogoda", "Raporty", "Ustawienia", "Pomoc"}));
    // The view items are found by the program's own indexes, the two menus by their places 2 and
    // 3, which the list of names just compared has confirmed.
    QAccessibleInterface* pogoda = bar->child(app.idx_pogoda);
    QAccessibleInterface* raporty = bar->child(app.idx_raporty);
    // Each says by its role what Enter does: a view switch picks one of
    // the views, the others open a menu.
    const std::vector<std::pair<QAccessibleInterface*, QAccessible::Role>> roles = {
        {pogoda, QAccessible::RadioButton},
        {raporty, QAccessible::RadioButton},
        {bar->child(2), QAccessible::PopupMenu},
        {bar->child(3), QAccessible::PopupMenu},
    };
    for (const auto& [item, role] : roles) {
        QCOMPARE(item->role(), role);
        QCOMPARE(item->parent()->object(), app.menu_bar);
        // Going from the item to its index and back must end at the same object. The objects are
        // compared, not the interfaces.
        const int index = bar->indexOfChild(item);
        QVERIFY(index >= 0);
        QCOMPARE(bar->child(index)->object(), item->object());
        QVERIFY(item->rect().isValid());
    }
    // The check mark is told by the state, and follows the view.
    QVERIFY(pogoda->state().checkable && pogoda->state().checked);
    QVERIFY(raporty->state().checkable && !raporty->state().checked);
    // Pressed through the interface, as a screen reader does it, and not with set_tab(). The
    // active tab shows that the view really changed, and the states of both items must follow.
    raporty->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(app.active_tab, QStringLiteral("Raporty"));
    QVERIFY(!pogoda->state().checked);
    QVERIFY(raporty->state().checked);
    QCOMPARE(pogoda->text(QAccessible::Name), QStringLiteral("Pogoda"));
    QCOMPARE(raporty->text(QAccessible::Name), QStringLiteral("Raporty"));
    // Choosing the shown view again leaves it checked.
    raporty->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // A plain checkable action would toggle off at the second press, and the reader would then
    // hear that no view is chosen.
    QVERIFY(raporty->state().checked);
    pogoda->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(pogoda->state().checked && !raporty->state().checked);

    // The two menus open from their items, and their entries say only words.
    QAccessibleInterface* ustawienia = bar->child(2);
    QVERIFY(ustawienia->state().hasPopup);
    QCOMPARE(ustawienia->childCount(), 1);
    // The item's child is the menu itself, so a reader can reach the entries from the bar without
    // opening the menu first.
    QCOMPARE(ustawienia->child(0)->object(), app.ustawienia_menu);
    QCOMPARE(names_of_children(interface_of(app.ustawienia_menu)),
             QStringList({"Klucz API…", "Archiwum…"}));
    QCOMPARE(bar->child(3)->child(0)->object(), app.pomoc_menu);
    QCOMPARE(names_of_children(interface_of(app.pomoc_menu)),
             QStringList({"Strona domowa ZORVA sp. z o.o.", "Sprawdź dostępność aktualizacji",
                          "Log zmian", "O programie"}));
    for (QAction* entry : app.pomoc_menu->actions()) {
        // The interface is asked of the action, not reached through the menu, and must still give
        // the menu as its parent.
        QAccessibleInterface* node = interface_of(entry);
        QCOMPARE(node->role(), QAccessible::MenuItem);
        QCOMPARE(node->parent()->object(), app.pomoc_menu);
        QVERIFY(!node->state().checkable);
    }
    const QStringList faults = faulty_names(app.pomoc_menu);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
}

void AccessibilityTest::status_is_read_as_written() {
    // The bridge announces a new name of a label (check_screen_reader_tree.py
    // hears it over the bus); here: the status is read as written and painted
    // in the colour of its outcome.
    ZorvaApp& app = *program_.app;
    QAccessibleInterface* status = interface_of(app.label_polaczenie);
    QCOMPARE(status->role(), QAccessible::StaticText);
    // Each row holds the text, the colour passed in and the colour expected on screen. The last is
    // written out in digits, so a changed constant fails here too.
    const std::vector<std::tuple<QString, const char*, QString>> outcomes = {
        {QStringLiteral("Brak danych dla tej daty"), STATUS_FAILURE_COLOUR,
         QStringLiteral("#ff0000")},
        {QStringLiteral("Dane pobrane"), STATUS_SUCCESS_COLOUR, QStringLiteral("#008000")},
    };
    for (const auto& [text, colour, painted] : outcomes) {
        app.set_status(text, colour);
        QCOMPARE(status->text(QAccessible::Name), text);
        QCoreApplication::processEvents();
        // The name changes with the text, but the label gets its new width only when the layout
        // has run. An image taken earlier could show a longer text cut off.
        QTRY_VERIFY(app.label_polaczenie->width() >= app.label_polaczenie->sizeHint().width());
        const QImage image = app.label_polaczenie->grab().toImage();
        // Pure red has a lightness of about half, and its blends with a lighter ground are lighter
        // still, so the darkest pixel is the colour the text was drawn in.
        QCOMPARE(darkest(image, image.rect()).name(), painted);
    }
}

void AccessibilityTest::pop_ups_name_their_controls() {
    ZorvaApp& app = *program_.app;

    app.check_for_update();
    // The pop-ups are found by object name among the main window's descendants. Each is closed
    // before the next is opened.
    auto* update = app.root->findChild<QWidget*>(QStringLiteral("update_popup"));
    QVERIFY(update != nullptr);
    QStringList faults = faulty_names(update);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    QAccessibleInterface* window = interface_of(update);
    QCOMPARE(window->text(QAccessible::Name), update->windowTitle());
    // An empty list of faults says nothing about what is there, so the button is looked for by
    // name as well.
    QVERIFY(names_of_children(window).contains(QStringLiteral("Pobierz najnowszą wersję")));
    update->close();

    app.pokaz_log_zmian();
    auto* log = app.root->findChild<QWidget*>(QStringLiteral("change_log"));
    QVERIFY(log != nullptr);
    auto* text = log->findChild<QPlainTextEdit*>();
    QCOMPARE(interface_of(text)->text(QAccessible::Name), QStringLiteral("Log zmian"));
    QVERIFY(interface_of(text)->state().readOnly);
    faults = faulty_names(log);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    log->close();

    app.pokaz_klucz_api();
    auto* key = app.root->findChild<QWidget*>(QStringLiteral("api_key_dialog"));
    QVERIFY(key != nullptr);
    // faulty_names finds nothing in a window that is not visible, so the dialog must be on screen
    // before its result means anything.
    QTRY_VERIFY(key->isVisible());
    faults = faulty_names(key);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    key->close();

    app.pokaz_archiwum();
    auto* archive = app.root->findChild<QWidget*>(QStringLiteral("archive_dialog"));
    QVERIFY(archive != nullptr);
    QTRY_VERIFY(archive->isVisible());
    faults = faulty_names(archive);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    archive->close();
}

void AccessibilityTest::open_list_shows_the_picked_entry() {
    ZorvaApp& app = *program_.app;
    ReadOnlyCombo* list = app.combo_miesiac;
    list->showPopup();
    QTRY_VERIFY(list->view()->isVisible());
    // The pointer rests on an entry other than the shown one: it is the one
    // Return takes, and it stands out.
    const QModelIndex hovered = list->view()->model()->index(3, 0);
    // Both the target and the point are in the viewport's coordinates, as visualRect() gives them.
    // Sent to the view itself, the move could land beside the entry if the view has a frame.
    QTest::mouseMove(list->view()->viewport(), list->view()->visualRect(hovered).center());
    // The current entry changes in answer to the move event, which may be handled later, so the
    // check waits for it before the image is taken.
    QTRY_COMPARE(list->view()->currentIndex().row(), 3);
    // The window that holds the view, not the view alone, so the picture includes the frame around
    // the entries.
    QWidget* pop_up = list->view()->window();
    const QImage image = pop_up->grab().toImage();
    save_screenshot(pop_up, QStringLiteral("open_list_highlight"));
    // The window as the user sees it, the open list over it.
    QPixmap window = app.root->grab();
    {
        // The inner block ends the painter, and with it the drawing on the pixmap, before the
        // pixmap is saved.
        QPainter painter(&window);
        // The pop-up's corner is taken to screen coordinates and from there into the main
        // window's, which puts it where the user sees it.
        painter.drawPixmap(app.root->mapFromGlobal(pop_up->mapToGlobal(QPoint(0, 0))),
                           pop_up->grab());
    }
    window.save(QDir(screenshot_folder()).filePath(QStringLiteral("open_list_window.png")));

    // visualRect() counts from the viewport's corner, while the image shows the whole pop-up, so
    // the rectangle is shifted by the viewport's place in it.
    const QRect row = list->view()->visualRect(hovered).translated(
        list->view()->viewport()->mapTo(pop_up, QPoint(0, 0)));
    // An entry that the pointer is not on, to show that the highlight stays on one row and the
    // others keep the list's own colours.
    const QRect other = list->view()
                            ->visualRect(list->view()->model()->index(6, 0))
                            .translated(list->view()->viewport()->mapTo(pop_up, QPoint(0, 0)));
    const qreal ratio = pop_up->devicePixelRatioF();
    // The image is measured in device pixels. At a ratio of 2, a row at y 60 and 20 high starts at
    // 120 and is 40 high; trimming one pixel from each side makes that 121 and 38, so a
    // neighbour's edge is not counted.
    const auto scaled = [ratio](const QRect& r) {
        return QRect((r.topLeft() * ratio), r.size() * ratio).adjusted(1, 1, -1, -1);
    };
    // The fill takes up more of a row than its letters do, so the colour drawn most is the
    // background.
    QCOMPARE(most_drawn(image, scaled(row)), QColor(SELECTION_BACKGROUND));
    QCOMPARE(most_drawn(image, scaled(other)), QColor(LIST_BACKGROUND));
    // The lightest of the row's text is the selection's text colour.
    QColor light = QColor(SELECTION_BACKGROUND);
    const QRect area = scaled(row);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // The reverse of darkest(), for light text on a dark ground. It starts from the
            // selection's background, so a row without lighter text yields that colour and fails
            // the comparison below.
            if (image.pixelColor(x, y).lightness() > light.lightness()) {
                light = image.pixelColor(x, y);
            }
        }
    }
    QCOMPARE(light, QColor(SELECTION_TEXT));
    QCOMPARE(darkest(image, scaled(other)), QColor(LIST_TEXT));
    list->hidePopup();
}

void AccessibilityTest::archive_notice_is_readable() {
    ZorvaApp& app = *program_.app;
    // The hour is part of the record, but the expected text gives only the day.
    const ArchiveStandIn stand_in{ServiceUnavailable{UnavailableCause::NoConnection, 0},
                                  QDateTime(QDate(2026, 12, 15), QTime(8, 30))};
    // The wording comes from the archive's own function and the colour from the constant, so the
    // test follows the pair through the label to the screen.
    app.set_status(archived_day_status(stand_in), ARCHIVE_NOTICE_COLOUR);
    QCOMPARE(interface_of(app.label_polaczenie)->text(QAccessible::Name),
             QStringLiteral("Brak połączenia — dane z archiwum (pobrane 15-12-2026)"));
    QCoreApplication::processEvents();
    QTRY_VERIFY(app.label_polaczenie->width() >= app.label_polaczenie->sizeHint().width());
    const QImage image = app.label_polaczenie->grab().toImage();
    save_screenshot(app.root, QStringLiteral("archive_notice"));
    QCOMPARE(darkest(image, image.rect()), QColor(ARCHIVE_NOTICE_COLOUR));
}

void AccessibilityTest::busy_button_label_is_readable() {
    ZorvaApp& app = *program_.app;
    // A named object, because the busy state lasts as long as it does: a temporary would give the
    // button its idle text back before the image is taken.
    const BusyButton busy(app.btn_sprawdz, QStringLiteral("Ładowanie..."), app.root);
    const QImage image = app.btn_sprawdz->grab().toImage();
    save_screenshot(app.root, QStringLiteral("busy_button"));
    // Three pixels are left out at each side, so that a dark frame around the button is not taken
    // for its text.
    const QRect inside = image.rect().adjusted(3, 3, -3, -3);
    // BusyButton disables the button, so its label must be drawn in the disabled colour. The check
    // is on the painted pixels, as a style may draw disabled text in its own way.
    QCOMPARE(darkest(image, inside), QColor(DISABLED_TEXT));
}

// Supplies main(), which creates the QApplication that the widgets need and then runs the slots of
// the class.
QTEST_MAIN(AccessibilityTest)
#include "test_accessibility.moc"
