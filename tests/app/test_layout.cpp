// Every text a person reads must be drawn whole: each visible label, button
// and drop-down list is checked against the room its text is drawn in, with
// the longest values the program can show. Each state is also saved as a
// picture under "screenshots" beside this test, for a reviewer to look at.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTest>

#include "app/zorva_app.h"
#include "app_harness.h"
#include "dialogs/dialogs.h"
#include "lists/read_only_combo.h"
#include "look/readable_colours.h"
#include "net/failure_text.h"
#include "screenshots.h"
#include "scripted_dialogs.h"
#include "settings_dialogs/api_key_dialog.h"
#include "test_server.h"
#include "weather/status_label.h"
#include "widgets/text_fit.h"

using namespace zorva;
using testworld::Reply;
using testworld::save_screenshot;

// Puts windows of the program into chosen states and hands each to look_at(), which lets pending
// events run, saves the picture and returns the faults that layout_faults() found; a state passes
// when that list is empty. One test server serves the whole run, while its script is reset before
// each case and data row. Where a case scripts an answer, it does so first, then calls start() to
// launch the program with the longest list entries picked, then brings up the state to measure.
// cleanup() stops the program again, so no case depends on what another left behind.
Q_DECLARE_METATYPE(zorva::KeySource)

namespace {

// Gives a fault line its subject, such as QLabel "Tmin: 1.5°C". Both values go into one arg()
// call, so a percent sign with a digit inside the text is not taken for a placeholder.
QString name_of(const QWidget* widget, const QString& text) {
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(widget->metaObject()->className()), text);
}

// The lines a label draws and the room it draws them in.
QStringList drawn_lines(const QLabel* label) {
    // A StatusLabel breaks its text into lines itself, so text() would not show where the breaks
    // fall. For another kind of label the cast gives null and the text is split below.
    if (const auto* status = qobject_cast<const StatusLabel*>(label)) {
        return status->shown_lines();
    }
    // Empty parts are kept, so a blank line still counts towards the height: "a\n\nb" gives three
    // lines.
    return label->text().split(QLatin1Char('\n'));
}

// Asks the button's own style for the contents rectangle, so that frame and padding are already
// taken off. The option is filled in by hand because the button's initStyleOption() is protected.
QRect text_room(const QPushButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.features = button->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
}

// The edit field is the part of the list where the chosen text is drawn; the arrow has a rectangle
// of its own, so it does not count as room for text.
QRect text_room(const QComboBox* combo) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = false;
    return combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                          QStyle::SC_ComboBoxEditField, combo);
}

// The text measured must be the one drawn, so a ReadOnlyCombo is asked through its own text() and
// other lists through currentText().
QString combo_text(const QComboBox* combo) {
    if (const auto* list = qobject_cast<const ReadOnlyCombo*>(combo)) {
        return list->text();
    }
    return combo->currentText();
}

// What does not fit in `window`, one line per fault; empty when all fits.
QStringList layout_faults(QWidget* window) {
    QStringList faults;
    // The window's rectangle in its own coordinates starts at 0,0, which is also what mapTo()
    // below measures from, so the two can be compared directly.
    const QRect inside = window->rect();
    const auto check_inside = [&](const QWidget* widget, const QString& name) {
        const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
        // The whole area must lie inside, and touching the edge is allowed. In a window 300 px
        // wide, a label at x 250 passes with a width of 50 and is a fault with 60.
        if (!inside.contains(area)) {
            faults << QStringLiteral("%1 lies at %2,%3 %4x%5, outside the window %6x%7")
                          .arg(name)
                          .arg(area.x())
                          .arg(area.y())
                          .arg(area.width())
                          .arg(area.height())
                          .arg(inside.width())
                          .arg(inside.height());
        }
    };
    // Serves for heights as well: callers then add "(height)" to the name. Text that needs exactly
    // the room it has still fits.
    const auto check_width = [&](const QString& name, int needed, int room) {
        if (needed > room) {
            faults << QStringLiteral("%1 needs %2 px, has %3").arg(name).arg(needed).arg(room);
        }
    };

    for (const QLabel* label : window->findChildren<QLabel*>()) {
        // findChildren() also descends into pop-ups owned by this window; those have their own
        // coordinates and layout, so they are left out here. A label without text, such as one
        // that holds a picture, has nothing to measure.
        if (!label->isVisibleTo(window) || label->window() != window || label->text().isEmpty()) {
            continue;
        }
        const QString name = name_of(label, label->text());
        check_inside(label, name);
        const QFontMetrics metrics(label->font());
        const QRect room = label->contentsRect();
        if (label->wordWrap()) {
            // Wraps the text at the room's width. The result grows past that width only when a
            // piece that cannot be broken is too wide; otherwise more text means more lines, so
            // the height check is the one that catches it.
            const QRect needed = metrics.boundingRect(room, Qt::TextWordWrap, label->text());
            check_width(name, needed.width(), room.width());
            check_width(name + QStringLiteral(" (height)"), needed.height(), room.height());
            continue;
        }
        // Without word wrap each line must fit by itself, so a single long line among short ones
        // is reported with its own width.
        const QStringList lines = drawn_lines(label);
        for (const QString& line : lines) {
            check_width(name, metrics.horizontalAdvance(line), room.width());
        }
        // The lines are stacked at the font's height: two lines in a font 19 px high need 38 px.
        check_width(name + QStringLiteral(" (height)"),
                    static_cast<int>(lines.size()) * metrics.height(), room.height());
    }
    for (const QPushButton* button : window->findChildren<QPushButton*>()) {
        if (!button->isVisibleTo(window) || button->window() != window) {
            continue;
        }
        const QString name = name_of(button, button->text());
        check_inside(button, name);
        // A button's text is measured as one line, and only its width is compared with the room
        // inside the frame.
        check_width(name, QFontMetrics(button->font()).horizontalAdvance(button->text()),
                    text_room(button).width());
    }
    for (const QComboBox* combo : window->findChildren<QComboBox*>()) {
        if (!combo->isVisibleTo(window) || combo->window() != window) {
            continue;
        }
        const QString name = name_of(combo, combo_text(combo));
        check_inside(combo, name);
        check_width(name, QFontMetrics(combo->font()).horizontalAdvance(combo_text(combo)),
                    text_room(combo).width());
    }
    return faults;
}

// Lays `window` out, saves its picture and reports what does not fit.
QStringList look_at(QWidget* window, const QString& state) {
    // A layout that settles can post work for the one around it.
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::processEvents();
    }
    // The picture is taken before anything is measured, so a state with faults has one too. The
    // faults are returned rather than verified here, because a failed QVERIFY2 leaves only the
    // function it stands in.
    save_screenshot(window, state);
    return layout_faults(window);
}

// The arguments are pasted in as bare JSON, so "null" becomes a real null and not a text. The
// first one fills three fields: "-25.5" is the value of tmin, tmax and tavg alike.
QByteArray record(const char* tmin, const char* prcp, const char* wspd, const char* pres) {
    return QStringLiteral(
               R"({"data":[{"tmin":%1,"tmax":%1,"tavg":%1,"prcp":%2,"wspd":%3,"pres":%4}]})")
        .arg(QLatin1String(tmin), QLatin1String(prcp), QLatin1String(wspd), QLatin1String(pres))
        .toUtf8();
}

}  // namespace

// Qt Test runs the private slots as cases, apart from the set-up and clean-up ones; a slot ending
// in _data is called first to fill the rows of the case it is named after.
class LayoutTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void weather_values_fit_data();
    void weather_values_fit();
    void text_values_keep_to_their_room_data();
    void text_values_keep_to_their_room();
    void wrapping_keeps_two_lines_data();
    void wrapping_keeps_two_lines();
    void failure_texts_fit_data();
    void failure_texts_fit();
    void a_real_failure_fits();
    void reports_view_fits();
    void open_list_takes_the_look();
    void splash_fits();
    void update_pop_up_fits();
    void change_log_fits();
    void message_boxes_fit_data();
    void message_boxes_fit();
    void api_key_dialog_fits_data();
    void api_key_dialog_fits();

  private:
    // Not a slot, so Qt Test does not run it as a case. Each case calls it at the point where its
    // server answers are ready.
    void start();
    // Declared before program_, so it is destroyed after it and the program never outlives its
    // server.
    testworld::TestServer server_;
    testworld::RunningProgram program_;
};

// If this fails, Qt Test skips all the cases, since none could start the program without the
// server.
void LayoutTest::initTestCase() {
    QVERIFY(server_.start());
}

// Runs before each data row too, so an answer scripted by one row cannot reach the next. The
// answer to HEAD has to be scripted again after the clearing.
void LayoutTest::init() {
    server_.clear_script();
    server_.script("HEAD", "/", Reply::with_status(503));
}

// Runs after a failed case as well. wrapping_keeps_two_lines() and splash_fits() never call
// start(), so stop() must also work when there is nothing to stop.
void LayoutTest::cleanup() {
    program_.stop();
}

void LayoutTest::start() {
    QVERIFY(program_.start(server_));
    ZorvaApp& app = *program_.app;
    // The longest texts the lists can show.
    app.combo_miasto->pick(QStringLiteral("Płoniawy-Bramura"));
    app.combo_miesiac->pick(QStringLiteral("Październik"));
    // Październik (October) has 31 days, so this is a real date in any year.
    app.combo_dzien->pick(QStringLiteral("31"));
}

void LayoutTest::weather_values_fit_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("pres_text");
    QTest::newRow("widest values")
        << record("-25.5", "112.5", "112.3", "1043.2") << QStringLiteral("Ciśn: 1043.2 hPa");
    // A null is shown as the word "brak" while label and unit stay, so this row checks the widths
    // with words in place of numbers.
    QTest::newRow("brak everywhere")
        << record("null", "null", "null", "null") << QStringLiteral("Ciśn: brak hPa");
}

void LayoutTest::weather_values_fit() {
    QFETCH(QByteArray, answer);
    QFETCH(QString, pres_text);
    server_.script("GET", "/point/daily", Reply::ok(answer.toStdString(), "application/json"));
    start();
    ZorvaApp& app = *program_.app;

    // The status is compared right after the click without waiting, so the lookup has to be
    // finished when mouseClick() returns.
    QTest::mouseClick(app.btn_sprawdz, Qt::LeftButton);
    QCOMPARE(app.label_polaczenie->text(), QStringLiteral("Dane pobrane"));
    QCOMPARE(app.labels_temp.at("pres")->text(), pres_text);
    // The icon must be on show before the measuring, so that the status row is laid out with it in
    // place.
    QVERIFY(app.pomoc_ikona->isVisible());

    // The row's tag becomes part of the picture's name with its blanks replaced: "widest values"
    // gives "weather_widest_values".
    const QStringList faults = look_at(
        app.root, QStringLiteral("weather_") +
                      QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), '_'));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void LayoutTest::text_values_keep_to_their_room_data() {
    QTest::addColumn<QString>("value");  // the pressure, as a JSON text
    QTest::addColumn<QString>("shown");  // its label's text; empty: cut short with "…"
    QTest::newRow("20,000 characters") << QString(20000, QLatin1Char('x')) << QString();
    QTest::newRow("right-to-left override") << QStringLiteral("10\u202e13") << "Ciśn: 1013 hPa";
    QTest::newRow("isolates and zero-width marks")
        << QStringLiteral("\u20661\u200b0\u206913\u200f") << "Ciśn: 1013 hPa";
}

void LayoutTest::text_values_keep_to_their_room() {
    QFETCH(QString, value);
    QFETCH(QString, shown);
    // The value stands in quotes, so the pressure arrives as a JSON text where a number is usual.
    // Fields such as tmax are left out altogether.
    const QByteArray answer =
        QStringLiteral(R"({"data":[{"tmin":1.5,"pres":"%1"}]})").arg(value).toUtf8();
    server_.script("GET", "/point/daily", Reply::ok(answer.toStdString(), "application/json"));
    start();
    ZorvaApp& app = *program_.app;
    QTest::mouseClick(app.btn_sprawdz, Qt::LeftButton);
    QCOMPARE(app.label_polaczenie->text(), QStringLiteral("Dane pobrane"));

    QLabel* pres = app.labels_temp.at("pres");
    // The long value keeps its beginning and its unit and loses the middle; the width limit then
    // shows that the label did not push the window's other columns aside.
    if (shown.isEmpty()) {
        QVERIFY2(pres->text().startsWith(QStringLiteral("Ciśn: xxx")), qPrintable(pres->text()));
        QVERIFY2(pres->text().endsWith(QStringLiteral("… hPa")), qPrintable(pres->text()));
        QVERIFY(pres->width() <= app.root->width() / 3);
        // The whole value is there for whoever points at it.
        QVERIFY(pres->toolTip().contains(value));
    } else {
        QCOMPARE(pres->text(), shown);
        // A value shown in full needs no tooltip, so a tooltip appears only where something was
        // cut.
        QCOMPARE(pres->toolTip(), QString());
    }
    // The neighbouring value must come through unchanged, whatever the pressure held.
    QCOMPARE(app.labels_temp.at("tmin")->text(), QStringLiteral("Tmin: 1.5°C"));
    const QStringList faults = look_at(
        app.root, QStringLiteral("text_value_") +
                      QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), '_'));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void LayoutTest::wrapping_keeps_two_lines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("cut");
    QTest::newRow("fits") << QStringLiteral("Dane pobrane") << 1 << false;
    QTest::newRow("two lines")
        << QStringLiteral("Błąd połączenia: błąd certyfikatu TLS: certyfikat serwera wygasł") << 2
        << false;
    // A word wider than the room, with no place to break, is broken inside.
    QTest::newRow("long word") << QStringLiteral("meteostatprapidapicompointdailyarchiwum") << 2
                               << false;
    QTest::newRow("too long")
        << QStringLiteral(
               "Błąd połączenia: 404 Błąd klienta: Not Found dla adresu: "
               "https://meteostat.p.rapidapi.com/point/daily/archiwum/bardzo/dluga/sciezka/"
               "do/zasobu/ktorego/nie/ma/i/nigdy/nie/bedzie")
        << 2 << true;
}

// Calls wrap_lines() directly with a fixed font and room, so no program is started and the result
// does not depend on any window's layout.
void LayoutTest::wrapping_keeps_two_lines() {
    QFETCH(QString, text);
    QFETCH(int, lines);
    QFETCH(bool, cut);
    QFont font(QStringLiteral("DejaVu Sans"), 12, QFont::Bold);
    const int room = 300;
    const QStringList wrapped = wrap_lines(text, font, room, 2);
    QVERIFY2(wrapped.size() == lines, qPrintable(wrapped.join(QLatin1Char('|'))));
    const QFontMetrics metrics(font);
    for (const QString& line : wrapped) {
        QVERIFY2(metrics.horizontalAdvance(line) <= room, qPrintable(line));
    }
    // Comparing with cut tests both directions: a text that is too long must end in "…", and one
    // that fits must not.
    QVERIFY2(wrapped.last().endsWith(QStringLiteral("…")) == cut,
             qPrintable(wrapped.join(QLatin1Char('|'))));
    if (!cut) {
        // Blanks are removed from both sides because a line break may swallow one. Joining without
        // a separator also puts a word that was broken inside back together, so any lost letter
        // shows up.
        QCOMPARE(wrapped.join(QString()).remove(QLatin1Char(' ')),
                 QString(text).remove(QLatin1Char(' ')));
    }
}

void LayoutTest::failure_texts_fit_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("tls") << QStringLiteral(
        "Błąd połączenia: błąd certyfikatu TLS: certyfikat serwera wygasł");
    // Built with the program's own timeout_text(), so a change to its wording is measured here
    // without editing this row.
    QTest::newRow("timeout") << QStringLiteral("Błąd połączenia: ") + timeout_text(20);
    QTest::newRow("refused") << QStringLiteral("Błąd połączenia: serwer odrzucił połączenie");
    QTest::newRow("not json") << QStringLiteral(
        "Błąd połączenia: nieprawidłowa odpowiedź serwera (to nie jest JSON)");
    QTest::newRow("no key") << QStringLiteral(
        "Brak klucza API — wpisz go w menu Ustawienia → Klucz API…");
    QTest::newRow("key refused") << QStringLiteral(
        "Błąd API: 403 — nieprawidłowy klucz API (Ustawienia → Klucz API…)");
}

void LayoutTest::failure_texts_fit() {
    QFETCH(QString, text);
    start();
    ZorvaApp& app = *program_.app;

    // The lookup writes these texts; the status row must show them whole.
    app.set_status(text, "red");
    // Shown by hand, so that the text has to share the row with the icon, which is the narrowest
    // case.
    app.pomoc_ikona->show();
    const QStringList faults = look_at(
        app.root, QStringLiteral("failure_") +
                      QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), '_'));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

    // Whole: nothing cut off, at most two lines, the icon beside them.
    const auto* status = qobject_cast<StatusLabel*>(app.label_polaczenie);
    QVERIFY(status != nullptr);
    const QStringList lines = status->shown_lines();
    QVERIFY(lines.size() <= 2);
    QCOMPARE(QString(lines.join(QString())).remove(QLatin1Char(' ')),
             QString(text).remove(QLatin1Char(' ')));
    const QRect label = app.label_polaczenie->geometry();
    const QRect icon = app.pomoc_ikona->geometry();
    // QRect::right() is left + width - 1, hence the extra 1. A label at x 10 with width 200 has
    // its right at 209; an icon at 215 gives 215 - 209 - 1 = 5.
    QCOMPARE(icon.left() - label.right() - 1, 5);
    // The two must overlap in height, which an icon placed below or above the label would not.
    QVERIFY(icon.top() < label.bottom() && icon.bottom() > label.top());
}

void LayoutTest::a_real_failure_fits() {
    start();
    ZorvaApp& app = *program_.app;
    // Changed before the click, so the lookup itself fails and the program writes the text, where
    // failure_texts_fit() passes its texts in. Only the beginning is checked; the rest is left
    // open.
    app.settings.api_host = testworld::closed_host();
    QTest::mouseClick(app.btn_sprawdz, Qt::LeftButton);
    QVERIFY2(app.label_polaczenie->text().startsWith(QStringLiteral("Błąd połączenia: ")),
             qPrintable(app.label_polaczenie->text()));
    const QStringList faults = look_at(app.root, QStringLiteral("failure_no_server"));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void LayoutTest::reports_view_fits() {
    start();
    ZorvaApp& app = *program_.app;
    app.set_tab(QStringLiteral("Raporty"));
    app.combo_r_miasto->pick(QStringLiteral("Płoniawy-Bramura"));
    app.combo_r_od_miesiac->pick(QStringLiteral("Październik"));
    app.combo_r_do_miesiac->pick(QStringLiteral("Październik"));
    app.combo_z_miesiacrok->set_text(QStringLiteral("Październik 2023"));
    QCOMPARE(app.btn_generuj->width(), app.btn_zestawienia->width());

    QStringList faults = look_at(app.root, QStringLiteral("reports"));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

    // The drop-downs' states are visible: a focused list has its frame in
    // the highlight colour, a disabled one is greyed out.
    app.combo_r_miasto->setFocus();
    app.combo_r_od_rok->setEnabled(false);
    // Lets the changes of focus and state take effect before the lists are drawn into images.
    QCoreApplication::processEvents();
    const QImage focused = app.combo_r_miasto->grab().toImage();
    const QImage disabled = app.combo_r_od_rok->grab().toImage();
    const QImage normal = app.combo_r_do_rok->grab().toImage();
    // The first column at half height lies on the left edge, away from the corners, where the
    // frame is drawn.
    QCOMPARE(focused.pixelColor(0, focused.height() / 2),
             app.combo_r_miasto->palette().color(QPalette::Highlight));
    // The same spot is taken from a disabled and an enabled list, so the test asks only that they
    // differ and names no colour.
    QVERIFY(disabled.pixelColor(disabled.width() / 4, 2) !=
            normal.pixelColor(normal.width() / 4, 2));
    save_screenshot(app.root, QStringLiteral("reports_focus_and_disabled"));
}

// The look is set on each list: its pop-up takes it too.
void LayoutTest::open_list_takes_the_look() {
    start();
    ZorvaApp& app = *program_.app;
    app.combo_miasto->showPopup();
    QAbstractItemView* const list = app.combo_miasto->view();
    // The pop-up may take a moment to appear, so this keeps handling events until it does;
    // grabbing earlier could give an image without the list.
    QTRY_VERIFY(list->window()->isVisible());
    const QImage shown = list->window()->grab().toImage();
    // The image counts device pixels while widgets count logical ones. At a ratio of 1.5 the point
    // 4,20 in the window is the pixel 6,30 in the image.
    const qreal ratio = shown.devicePixelRatio();
    const auto colour_at = [&](const QModelIndex& entry, int down) {
        // One pixel in from the entry's left edge, to read its background and not its text; down
        // counts from the entry's top.
        const QPoint at = list->viewport()->mapTo(
            list->window(), list->visualRect(entry).topLeft() + QPoint(1, down));
        return shown.pixelColor((QPointF(at) * ratio).toPoint());
    };
    // Entries as tall as the look makes them, the current one highlighted.
    const QRect current = list->visualRect(list->currentIndex());
    QVERIFY2(current.height() >= 22, qPrintable(QString::number(current.height())));
    QCOMPARE(colour_at(list->currentIndex(), current.height() / 2), QColor(SELECTION_BACKGROUND));
    // This entry has the plain background only because start() picked another one as the current
    // entry.
    QCOMPARE(colour_at(list->model()->index(0, 0), 2), QColor(LIST_BACKGROUND));
    save_screenshot(list->window(), QStringLiteral("drop_down_open"));
    app.combo_miasto->hidePopup();
}

void LayoutTest::splash_fits() {
    testworld::Environment env;
    testworld::ScriptedDialogs dialogs;
    // Built here without start(), to catch the splash while it is still up. The environment and
    // the scripted dialogs are declared first, so they are there before the program and outlive
    // it.
    ZorvaApp app;
    QVERIFY(app.splash != nullptr);
    const QStringList faults = look_at(app.splash, QStringLiteral("splash"));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // The program sets the pointer to null when the splash is over; waiting for that keeps it from
    // being destroyed halfway through its start.
    QTRY_VERIFY_WITH_TIMEOUT(app.splash == nullptr, 15000);
}

void LayoutTest::update_pop_up_fits() {
    server_.script("GET", "/app/version.json",
                   Reply::ok(R"({"version":"12.10.2030"})", "application/json"));
    start();
    ZorvaApp& app = *program_.app;
    app.check_for_update();
    // Looked up by object name among the root window's children; null means that no pop-up was
    // opened.
    auto* pop_up = app.root->findChild<QWidget*>(QStringLiteral("update_popup"));
    QVERIFY(pop_up != nullptr);
    const QStringList faults = look_at(pop_up, QStringLiteral("update_popup"));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    pop_up->close();
}

void LayoutTest::change_log_fits() {
    start();
    ZorvaApp& app = *program_.app;
    app.pokaz_log_zmian();
    auto* window = app.root->findChild<QWidget*>(QStringLiteral("change_log"));
    QVERIFY(window != nullptr);
    const QStringList faults = look_at(window, QStringLiteral("change_log"));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // The text area wraps its lines: nothing runs past its right edge.
    auto* text = window->findChild<QPlainTextEdit*>();
    // layout_faults() does not look at text areas, so this one is checked here: a maximum of 0
    // means there is nothing to scroll to sideways.
    QCOMPARE(text->horizontalScrollBar()->maximum(), 0);
    window->close();
}

void LayoutTest::message_boxes_fit_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // Empty texts tell the case to fetch the real title and text from the program.
    QTest::newRow("about") << QString() << QString();
    QTest::newRow("pdf failure")
        << QStringLiteral("Błąd")
        << QStringLiteral(
               "Problem z API/połączeniem:\nbłąd certyfikatu TLS: certyfikat serwera "
               "wygasł");
    QTest::newRow("404 with its address")
        << QStringLiteral("Błąd")
        << QStringLiteral(
               "Problem z pobraniem pliku:\n404 Błąd klienta: Not Found dla adresu: "
               "https://zorva.pl/app/zestawienia/2023/10.png");
    QTest::newRow("download failure")
        << QStringLiteral("Błąd")
        << QStringLiteral("Nie udało się zapisać pliku:\nbrak miejsca na dysku");
    QTest::newRow("report without a key")
        << QStringLiteral("Błąd")
        << QStringLiteral("Brak klucza API — wpisz go w menu Ustawienia → Klucz API…");
}

void LayoutTest::message_boxes_fit() {
    QFETCH(QString, title);
    QFETCH(QString, text);
    start();
    ZorvaApp& app = *program_.app;
    if (text.isEmpty()) {
        // The scripted dialogs record the message instead of showing it, so its title and text can
        // be read back and put into the box below.
        app.pokaz_o_programie();
        QCOMPARE(program_.dialogs->messages.size(), 1);
        title = program_.dialogs->messages.first().title;
        text = program_.dialogs->messages.first().text;
    }
    const auto box = make_message_box(app.root, MessageKind::Information, title, text);
    // show() returns at once, where exec() would block the case until someone closed the box.
    box->show();
    const QStringList faults = look_at(
        box.get(), QStringLiteral("message_") +
                       QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), '_'));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void LayoutTest::api_key_dialog_fits_data() {
    QTest::addColumn<KeySource>("source");
    QTest::addColumn<bool>("keyring_answers");
    QTest::newRow("first start") << KeySource::None << true;
    QTest::newRow("key in the environment") << KeySource::Environment << true;
    QTest::newRow("key in the settings file") << KeySource::SettingsFile << true;
    QTest::newRow("no keyring") << KeySource::None << false;
}

void LayoutTest::api_key_dialog_fits() {
    QFETCH(KeySource, source);
    QFETCH(bool, keyring_answers);
    start();
    ZorvaApp& app = *program_.app;
    // Each notice the dialog can show, as the program would have found it.
    app.settings.api_key_source = source;
    app.keyring_answers = keyring_answers;
    app.pokaz_klucz_api();
    ApiKeyDialog* dialog = app.api_key_dialog;
    QVERIFY(dialog != nullptr);
    // Only the "first start" row has no source and a keyring that answers, so it alone must show
    // no notice; the other three must show one.
    QCOMPARE(dialog->notice().isEmpty(), source == KeySource::None && keyring_answers);

    // A whole key, shown: it fits the field.
    dialog->edit_klucz->setText(testworld::test_api_key());
    dialog->check_pokaz->setChecked(true);
    const QStringList faults = look_at(
        dialog, QStringLiteral("api_key_") +
                    QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), '_'));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // layout_faults() covers neither line edits nor check boxes, so both are measured here. The
    // style gives the room inside the field's frame.
    QStyleOptionFrame option;
    option.initFrom(dialog->edit_klucz);
    const QRect room = dialog->edit_klucz->style()->subElementRect(QStyle::SE_LineEditContents,
                                                                   &option, dialog->edit_klucz);
    QVERIFY(QFontMetrics(dialog->edit_klucz->font()).horizontalAdvance(testworld::test_api_key()) <=
            room.width());
    QVERIFY(dialog->check_pokaz->width() >= dialog->check_pokaz->sizeHint().width());
    dialog->reject();
}

// Supplies main() with the application object that widgets need, and runs the slots of the class.
QTEST_MAIN(LayoutTest)
#include "test_layout.moc"
