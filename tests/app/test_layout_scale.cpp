// The windows on a 1280 x 1024 screen at the scale the user set (CTest runs
// this program at 1, 1.5 and 2 through QT_SCALE_FACTOR): each one fits the
// screen's free height with its buttons whole, the logo is drawn from its
// own pixels, and a number never parts from its unit at a line break.
// Pictures are saved under "screenshots", named by the scale.
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "app/zorva_app.h"
#include "app_harness.h"
#include "dialogs/dialogs.h"
#include "help/about.h"
#include "net/failure_text.h"
#include "placement/screen_fit.h"
#include "screenshots.h"
#include "scripted_dialogs.h"
#include "test_server.h"
#include "widgets/text_fit.h"

using namespace zorva;
using testworld::Reply;

namespace {

qreal scale() {
    return QGuiApplication::primaryScreen()->devicePixelRatio();
}

void save_screenshot(QWidget* window, const QString& state) {
    testworld::save_screenshot(
        window, QStringLiteral("scale_%1_%2")
                    .arg(QString::number(scale()).replace(QLatin1Char('.'), '_'), state));
}

void settle() {
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::processEvents();
    }
}

// What keeps `window` from fitting the screen, one line per fault.
QStringList screen_faults(QWidget* window) {
    QStringList faults;
    const QRect free = window->screen()->availableGeometry();
    if (window->height() > free_height(window) || !free.contains(window->frameGeometry())) {
        faults << QStringLiteral("%1 at %2,%3 %4x%5 leaves the free screen %6x%7")
                      .arg(window->windowTitle())
                      .arg(window->x())
                      .arg(window->y())
                      .arg(window->width())
                      .arg(window->height())
                      .arg(free.width())
                      .arg(free.height());
    }
    for (const QPushButton* button : window->findChildren<QPushButton*>()) {
        if (!button->isVisibleTo(window)) {
            continue;
        }
        const QRect area(button->mapTo(window, QPoint(0, 0)), button->size());
        if (!window->rect().contains(area)) {
            faults << QStringLiteral("button \"%1\" is cut off").arg(button->text());
        }
    }
    return faults;
}

}  // namespace

class LayoutScaleTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanup();
    void main_window_fits();
    void about_box_fits_and_scrolls_its_text();
    void short_messages_keep_their_plain_look();
    void pop_ups_fit_data();
    void pop_ups_fit();
    void logo_is_drawn_at_the_pixel_ratio();
    void number_and_unit_stay_together();

  private:
    void start();
    testworld::TestServer server_;
    testworld::RunningProgram program_;
};

void LayoutScaleTest::initTestCase() {
    QVERIFY(server_.start());
    server_.script("HEAD", "/", Reply::with_status(503));
    server_.script("GET", "/app/version.json",
                   Reply::ok(R"({"version":"12.10.2030"})", "application/json"));
    const QSize screen = QGuiApplication::primaryScreen()->size();
    qInfo("screen %dx%d at %g", screen.width(), screen.height(), scale());
}

void LayoutScaleTest::cleanup() {
    program_.stop();
}

void LayoutScaleTest::start() {
    QVERIFY(program_.start(server_));
}

void LayoutScaleTest::main_window_fits() {
    start();
    settle();
    save_screenshot(program_.app->root, QStringLiteral("main"));
    const QStringList faults = screen_faults(program_.app->root);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void LayoutScaleTest::about_box_fits_and_scrolls_its_text() {
    start();
    program_.app->pokaz_o_programie();
    QCOMPARE(program_.dialogs->messages.size(), 1);
    const auto box = make_message_box(program_.app->root, MessageKind::Information,
                                      program_.dialogs->messages.first().title,
                                      program_.dialogs->messages.first().text);
    box->show();
    settle();
    save_screenshot(box.get(), QStringLiteral("about"));
    const QStringList faults = screen_faults(box.get());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QPushButton* ok = box->findChild<QPushButton*>();
    QVERIFY(ok != nullptr && ok->isVisible());

    // Where the text is taller than the room, it scrolls, and all of it
    // can be scrolled into view; where it fits, it stands as it is.
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label != nullptr);
    QCOMPARE(label->text(), about_text());
    auto* area = box->findChild<QScrollArea*>();
    if (area == nullptr) {
        QVERIFY(QRect(QPoint(0, 0), box->size())
                    .contains(QRect(label->mapTo(box.get(), QPoint(0, 0)), label->size())));
        return;
    }
    QVERIFY2(scale() > 1, "the About box scrolls on a screen it fits");
    QScrollBar* bar = area->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->maximum(), label->height() - area->viewport()->height());
    // Every line keeps its whole width: nothing hides to the right.
    const QFontMetrics metrics(label->font());
    for (const QString& line : about_text().split(QLatin1Char('\n'))) {
        QVERIFY2(metrics.boundingRect(label->contentsRect(), Qt::TextWordWrap, line).width() <=
                     area->viewport()->width(),
                 qPrintable(line));
    }
    bar->setValue(bar->maximum());
    save_screenshot(box.get(), QStringLiteral("about_scrolled_down"));
}

void LayoutScaleTest::short_messages_keep_their_plain_look() {
    start();
    const auto box =
        make_message_box(program_.app->root, MessageKind::Warning, QStringLiteral("Błąd"),
                         QStringLiteral("Wybierz pełną datę oraz miejscowość."));
    box->show();
    settle();
    QVERIFY(box->findChild<QScrollArea*>() == nullptr);
    const QStringList faults = screen_faults(box.get());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void LayoutScaleTest::pop_ups_fit_data() {
    QTest::addColumn<QString>("name");  // the pop-up's object name
    QTest::newRow("change log") << QStringLiteral("change_log");
    QTest::newRow("update pop-up") << QStringLiteral("update_popup");
}

void LayoutScaleTest::pop_ups_fit() {
    QFETCH(QString, name);
    start();
    if (name == QLatin1String("change_log")) {
        program_.app->pokaz_log_zmian();
    } else {
        program_.app->check_for_update();
    }
    auto* pop_up = program_.app->root->findChild<QWidget*>(name);
    QVERIFY(pop_up != nullptr);
    settle();
    save_screenshot(pop_up, name);
    const QStringList faults = screen_faults(pop_up);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    pop_up->close();
}

void LayoutScaleTest::logo_is_drawn_at_the_pixel_ratio() {
    start();
    const QPixmap logo = program_.app->label_logo->pixmap();
    QVERIFY(!logo.isNull());
    // As wide as ever on the screen, with a pixel of its own for each
    // screen pixel: resampled from the source, not stretched.
    QCOMPARE(logo.devicePixelRatio(), scale());
    QCOMPARE(logo.width(), qRound(370 * scale()));
    QCOMPARE(logo.deviceIndependentSize().toSize(), QSize(370, 100));
    QCOMPARE(program_.app->label_logo->size().width(), 370);
}

void LayoutScaleTest::number_and_unit_stay_together() {
    const QString text = QStringLiteral("Błąd połączenia: ") + timeout_text(20);
    const QFont font(QStringLiteral("DejaVu Sans"), 12, QFont::Bold);
    // Every room in which the text needs two lines, down to a few words' width.
    for (int room = 120; room < QFontMetrics(font).horizontalAdvance(text); room += 3) {
        const QStringList lines = wrap_lines(text, font, room, 3);
        for (const QString& line : lines) {
            QVERIFY2(!line.startsWith(QLatin1Char('s')) && !line.endsWith(QStringLiteral("(20")),
                     qPrintable(QStringLiteral("%1 px: %2").arg(room).arg(lines.join('|'))));
        }
    }
}

QTEST_MAIN(LayoutScaleTest)
#include "test_layout_scale.moc"
