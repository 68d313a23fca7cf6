/*
 * Checks where windows are placed and how the logo is scaled. The table tests fix the arithmetic:
 * centred_position_truncated cuts half the difference toward zero, while centred_position_over
 * halves each size first, rounding down, and then subtracts. Two tests repeat the pop-up numbers
 * with real widgets through center_window, which must agree with the table. The image tests check
 * the size of a loaded logo, the pixels lanczos_resize gives, and what happens when the logo is
 * missing or corrupt.
 */
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "look/logo.h"
#include "placement/window_placement.h"
#include "widgets/lanczos.h"

using namespace zorva;

class WindowPlacementTest : public QObject {
    Q_OBJECT
  private slots:
    void main_window_and_splash_positions_data();
    void main_window_and_splash_positions();
    void pop_up_over_main_window_data();
    void pop_up_over_main_window();
    void center_window_moves_a_real_window();
    void pop_up_centred_over_the_content_not_the_menu_bar();
    void logo_is_made_370_wide_data();
    void logo_is_made_370_wide();
    void resampling_keeps_flat_colour_and_transparency();
    void missing_logo_gives_nothing_and_corrupt_logo_fails();
};

// Half the difference on each axis: (1365 - 420) / 2 = 472.5 becomes 472. A window larger than the
// screen gets a negative position, (400 - 420) / 2 = -10, and is not pushed back to 0.
void WindowPlacementTest::main_window_and_splash_positions_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("main, 1920x1080") << QSize(1920, 1080) << QSize(420, 420) << QPoint(750, 330);
    QTest::newRow("splash, 1920x1080") << QSize(1920, 1080) << QSize(320, 120) << QPoint(800, 480);
    QTest::newRow("main, 1365x767") << QSize(1365, 767) << QSize(420, 420) << QPoint(472, 173);
    QTest::newRow("splash, 1365x767") << QSize(1365, 767) << QSize(320, 120) << QPoint(522, 323);
    QTest::newRow("main, 400x300") << QSize(400, 300) << QSize(420, 420) << QPoint(-10, -60);
    // Truncation toward zero, not rounding down: -0.5 becomes 0.
    QTest::newRow("odd overhang") << QSize(419, 419) << QSize(420, 420) << QPoint(0, 0);
}

void WindowPlacementTest::main_window_and_splash_positions() {
    QFETCH(QSize, screen);
    QFETCH(QSize, window);
    QFETCH(QPoint, expected);
    QCOMPARE(centred_position_truncated(screen, window), expected);
}

void WindowPlacementTest::pop_up_over_main_window_data() {
    QTest::addColumn<QRect>("parent");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("change log") << QRect(750, 330, 420, 420) << QSize(400, 300) << QPoint(760, 390);
    // Shows why the halves are taken apart: 750 + 210 - 125 = 835, while half of the difference,
    // 84.5 cut to 84, would give 834.
    QTest::newRow("odd pop-up") << QRect(750, 330, 420, 420) << QSize(251, 121) << QPoint(835, 480);
    QTest::newRow("screen 400x300") << QRect(0, 0, 400, 300) << QSize(420, 420) << QPoint(-10, -60);
    // Halves rounded down: floor(401/2) - floor(251/2) = 200 - 125.
    QTest::newRow("odd parent") << QRect(0, 0, 401, 301) << QSize(251, 121) << QPoint(75, 90);
}

void WindowPlacementTest::pop_up_over_main_window() {
    QFETCH(QRect, parent);
    QFETCH(QSize, window);
    QFETCH(QPoint, expected);
    QCOMPARE(centred_position_over(parent, window), expected);
}

void WindowPlacementTest::center_window_moves_a_real_window() {
    QWidget parent;
    parent.setGeometry(750, 330, 420, 420);
    // Qt::Window makes the child a window of its own, so pos is a place on the screen and not one
    // inside the parent.
    QWidget pop_up(&parent, Qt::Window);
    pop_up.resize(251, 121);
    center_window(&pop_up, &parent);
    QCOMPARE(pop_up.size(), QSize(251, 121));
    QCOMPARE(pop_up.pos(), QPoint(835, 480));

    // Without a parent: over the screen, halves rounded down (251 / 2 = 125).
    center_window(&pop_up);
    const QSize screen = screen_size();
    QCOMPARE(pop_up.pos(), QPoint(screen.width() / 2 - 125, screen.height() / 2 - 60));
}

// The 420 x 420 content is the rectangle to centre over, so both pop-ups land where the table puts
// them. Centring over the whole window would put them higher, by half of what the menu bar adds at
// the top.
void WindowPlacementTest::pop_up_centred_over_the_content_not_the_menu_bar() {
    QMainWindow main_window;
    main_window.setMenuBar(new QMenuBar);
    main_window.menuBar()->addAction(QStringLiteral("Pomoc"));
    auto* content = new QWidget;
    content->setFixedSize(420, 420);
    main_window.setCentralWidget(content);
    main_window.show();
    QVERIFY(content->mapTo(&main_window, QPoint(0, 0)).y() > 0);  // below the menu bar
    // Moves the window by what the content is off: content at (100, 150) would need (650, 180)
    // more.
    main_window.move(main_window.pos() + QPoint(750, 330) - content->mapToGlobal(QPoint(0, 0)));
    // Waits, because the window system may carry out the move later.
    QTRY_COMPARE(content->mapToGlobal(QPoint(0, 0)), QPoint(750, 330));

    QWidget change_log(&main_window, Qt::Window);
    change_log.resize(400, 300);
    center_window(&change_log, &main_window);
    QCOMPARE(change_log.pos(), QPoint(760, 390));
    QWidget odd(&main_window, Qt::Window);
    odd.resize(251, 121);
    center_window(&odd, &main_window);
    QCOMPARE(odd.pos(), QPoint(835, 480));
}

// The height keeps the proportions and is cut, not rounded: 137 x 370 / 400 = 126.7 gives 126.
void WindowPlacementTest::logo_is_made_370_wide_data() {
    QTest::addColumn<QSize>("original");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("reduced") << QSize(500, 150) << QSize(370, 111);
    QTest::newRow("enlarged") << QSize(400, 137) << QSize(370, 126);
    QTest::newRow("exact") << QSize(370, 100) << QSize(370, 100);
}

void WindowPlacementTest::logo_is_made_370_wide() {
    QFETCH(QSize, original);
    QFETCH(QSize, expected);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("logo.png"));
    QImage image(original, QImage::Format_ARGB32);
    image.fill(QColor(30, 90, 160));
    QVERIFY(image.save(path));
    QCOMPARE(load_and_resize_image(path, 370).size(), expected);
}

void WindowPlacementTest::resampling_keeps_flat_colour_and_transparency() {
    QImage flat(97, 31, QImage::Format_ARGB32);
    flat.fill(QColor(10, 200, 30));
    for (const QSize target : {QSize(370, 118), QSize(20, 7)}) {
        const QImage scaled = lanczos_resize(flat, target);
        QCOMPARE(scaled.size(), target);
        // Corners and centre: at the corners the filter reaches past the image, where a missing
        // share of weight would change the colour.
        for (const QPoint at : {QPoint(0, 0), QPoint(target.width() - 1, target.height() - 1),
                                QPoint(target.width() / 2, target.height() / 2)}) {
            QCOMPARE(scaled.pixelColor(at), QColor(10, 200, 30));
        }
    }

    // Left half opaque red, right half fully transparent: no red may leak far
    // into the transparent side and no colour may appear without coverage.
    QImage half(100, 10, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the right half has to be cleared explicitly.
    half.fill(Qt::transparent);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 50; ++x) {
            half.setPixelColor(x, y, Qt::red);
        }
    }
    const QImage scaled = lanczos_resize(half, QSize(370, 37));
    // The border at x 50 of 100 lands at 185 of 370, so both samples lie 175 pixels from it, where
    // the halves must be untouched.
    QCOMPARE(scaled.pixelColor(10, 18), QColor(Qt::red));
    QCOMPARE(scaled.pixelColor(360, 18).alpha(), 0);
}

// A missing file gives a null image without a throw, which callers have to check for; a file that
// is there but cannot be decoded throws.
void WindowPlacementTest::missing_logo_gives_nothing_and_corrupt_logo_fails() {
    QTemporaryDir folder;
    QVERIFY(load_and_resize_image(folder.filePath(QStringLiteral("none.png")), 370).isNull());

    const QString corrupt = folder.filePath(QStringLiteral("corrupt.png"));
    QFile file(corrupt);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\x89PNG\r\n\x1a\nthis is not an image");
    // Closing flushes the bytes to the file before the loader reads them.
    file.close();
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, load_and_resize_image(corrupt, 370));
}

QTEST_MAIN(WindowPlacementTest)
#include "test_window_placement.moc"
