// The contrast rule, and every pair of colours the program puts one on the
// other measured against it. A pair the program's look prescribes and that
// falls short is listed with its measured ratio: it must stay as measured
// (a change shows here), and once it reaches its least ratio the test asks
// for it to be listed as passing.
#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <cmath>
#include <memory>

#include "look/constants.h"
#include "look/readable_colours.h"
#include "rules/contrast.h"
#include "weather/value_labels.h"

using namespace zorva;

namespace {

Rgb rgb(const QColor& colour) {
    return {colour.red(), colour.green(), colour.blue()};
}

double rounded(double ratio) {
    return std::round(ratio * 100) / 100;
}

// A colour the theme chooses when the program does not.
QColor theme_colour(QPalette::ColorGroup group, QPalette::ColorRole role) {
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion->standardPalette().color(group, role);
}

}  // namespace

class ContrastTest : public QObject {
    Q_OBJECT
  private slots:
    void rule_data();
    void rule();
    void pairs_data();
    void pairs();
};

void ContrastTest::rule_data() {
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("second");
    QTest::addColumn<double>("ratio");  // to two decimals

    QTest::newRow("black on white") << QColor("#000") << QColor("#fff") << 21.0;
    QTest::newRow("white on black, either order") << QColor("#fff") << QColor("#000") << 21.0;
    QTest::newRow("a colour on itself") << QColor("#308cc6") << QColor("#308cc6") << 1.0;
    QTest::newRow("#777 on white, just short of 4.5") << QColor("#777") << QColor("#fff") << 4.48;
    QTest::newRow("#767676 on white, just enough") << QColor("#767676") << QColor("#fff") << 4.54;
    QTest::newRow("the theme's highlight") << QColor("#fff") << QColor("#308cc6") << 3.69;
    QTest::newRow("dark channel below the gamma knee")
        << QColor(10, 10, 10) << QColor("#fff") << 19.8;
    QTest::newRow("pure red on white") << QColor("#f00") << QColor("#fff") << 4.0;
    QTest::newRow("pure green on black") << QColor("#0f0") << QColor("#000") << 15.3;
    QTest::newRow("pure blue on white") << QColor("#00f") << QColor("#fff") << 8.59;
}

void ContrastTest::rule() {
    QFETCH(QColor, first);
    QFETCH(QColor, second);
    QFETCH(double, ratio);
    QCOMPARE(rounded(contrast_ratio(rgb(first), rgb(second))), ratio);
    QCOMPARE(contrast_ratio(rgb(first), rgb(second)), contrast_ratio(rgb(second), rgb(first)));
}

void ContrastTest::pairs_data() {
    QTest::addColumn<QColor>("foreground");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<double>("least");
    // 0 for a pair that must pass; else the measured ratio of a prescribed
    // pair that falls short.
    QTest::addColumn<double>("short_at");

    const QColor bg(BG);
    const QColor selection(SELECTION_BACKGROUND);
    const QColor disabled(DISABLED_TEXT);
    const QColor pop_up_window = theme_colour(QPalette::Active, QPalette::Window);
    const double text = kTextContrast;
    const double mark = kNonTextContrast;
    const auto pair = [](const char* name) -> QTestData& { return QTest::newRow(name); };

    // The main window's text. The footer, the loading label, the list and
    // button frames, red status and the value placeholder keep the colours
    // the program's look was given, and are measured as they fall short.
    pair("title on the window") << QColor(FG) << bg << text << 0.0;
    pair("row labels on the window (theme text)")
        << theme_colour(QPalette::Active, QPalette::WindowText) << bg << text << 0.0;
    pair("disabled label on the window") << disabled << bg << text << 0.0;
    pair("footer on the window") << QColor(FOOTER_TEXT) << bg << text << 3.77;
    pair("loading label on the window") << QColor(LOADING_TEXT) << bg << text << 3.95;
    pair("help mark on the window") << QColor(HELP_MARK) << bg << mark << 0.0;
    pair("help tool-tip") << QColor(TOOLTIP_TEXT) << QColor(TOOLTIP_BACKGROUND) << text << 0.0;

    // Drop-down lists, closed and open.
    pair("list field") << QColor(LIST_FIELD_TEXT) << QColor(LIST_FIELD_BACKGROUND) << text << 0.0;
    pair("disabled list field") << disabled << QColor(DISABLED_LIST_BACKGROUND) << text << 0.0;
    pair("list frame on the window") << QColor(LIST_FRAME) << bg << mark << 2.46;
    pair("focused list frame on the window") << selection << bg << mark << 0.0;
    pair("focused list frame on the field")
        << selection << QColor(LIST_FIELD_BACKGROUND) << mark << 0.0;
    pair("entries of an open list") << QColor(LIST_TEXT) << QColor(LIST_BACKGROUND) << text << 0.0;
    pair("picked entry of an open list") << QColor(SELECTION_TEXT) << selection << text << 0.0;
    pair("picked entry against the other entries")
        << selection << QColor(LIST_BACKGROUND) << mark << 0.0;

    // Action buttons.
    const QColor button(BUTTON_BACKGROUND);
    pair("button label") << QColor(BUTTON_TEXT) << button << text << 0.0;
    pair("button label under the pointer")
        << QColor(BUTTON_TEXT) << QColor(BUTTON_HOVER_BACKGROUND) << text << 0.0;
    pair("busy or disabled button label") << disabled << button << text << 0.0;
    pair("button frame on the window") << QColor(BUTTON_FRAME) << bg << mark << 2.29;
    pair("focused button frame on the window") << selection << bg << mark << 0.0;
    pair("focused button frame on the button") << selection << button << mark << 0.0;

    // The status line.
    pair("status: success") << QColor(STATUS_SUCCESS_COLOUR) << bg << text << 0.0;
    pair("status: failure") << QColor(STATUS_FAILURE_COLOUR) << bg << text << 3.51;
    pair("status: cleared") << QColor(STATUS_CLEARED_COLOUR) << bg << text << 0.0;
    pair("status: archive notice") << QColor(ARCHIVE_NOTICE_COLOUR) << bg << text << 0.0;

    // Value labels: placeholders, then each value in its colour.
    pair("value placeholder") << QColor(PLACEHOLDER_COLOR) << bg << text << 2.47;
    const std::map<QString, double> short_values = {{"tmax", 3.51}, {"tavg", 1.73}};
    for (const ValueLabelText& label : VALUE_LABELS) {
        const QString key = QLatin1String(label.key);
        const auto known = short_values.find(key);
        QTest::newRow(qPrintable(QStringLiteral("value: ") + key))
            << QColor(ACTIVE_COLORS(key)) << bg << text
            << (known == short_values.end() ? 0.0 : known->second);
    }

    // Splash window.
    const QColor splash(SPLASH_BACKGROUND);
    pair("splash: name") << QColor(SPLASH_NAME_TEXT) << splash << text << 0.0;
    pair("splash: loading text") << QColor(SPLASH_LOADING_TEXT) << splash << text << 0.0;
    pair("splash: moving bar") << selection << splash << mark << 0.0;

    // Menus and pop-up windows, on the theme's window colour.
    pair("menu bar and menus") << theme_colour(QPalette::Active, QPalette::WindowText)
                               << pop_up_window << text << 0.0;
    pair("menu entry under the pointer") << QColor(SELECTION_TEXT) << selection << text << 0.0;
    pair("pop-up text (theme)") << theme_colour(QPalette::Active, QPalette::WindowText)
                                << pop_up_window << text << 0.0;
    pair("pop-up version number") << QColor(POP_UP_TEXT) << pop_up_window << text << 0.0;
    pair("disabled pop-up text") << disabled << pop_up_window << text << 0.0;
    pair("update link") << QColor(UPDATE_LINK) << pop_up_window << text << 0.0;
    pair("key dialog link") << QColor(KEY_HELP_LINK) << pop_up_window << text << 0.0;
    pair("dialog notices and failures")
        << QColor(DIALOG_NOTICE_COLOUR) << pop_up_window << text << 0.0;
    pair("change log text") << theme_colour(QPalette::Active, QPalette::Text)
                            << theme_colour(QPalette::Active, QPalette::Base) << text << 0.0;
}

void ContrastTest::pairs() {
    QFETCH(QColor, foreground);
    QFETCH(QColor, background);
    QFETCH(double, least);
    QFETCH(double, short_at);
    const double ratio = contrast_ratio(rgb(foreground), rgb(background));
    qInfo("%s on %s: %.2f:1 (least %.1f:1)", qPrintable(foreground.name()),
          qPrintable(background.name()), ratio, least);
    if (short_at == 0.0) {
        QVERIFY2(ratio >= least, qPrintable(QString::number(ratio, 'f', 2)));
    } else {
        QCOMPARE(rounded(ratio), short_at);
        QVERIFY2(ratio < least, "reaches its least ratio now: list it as passing");
    }
}

QTEST_MAIN(ContrastTest)
#include "test_contrast.moc"
