/*
 * Checks that a button held busy by a scoped guard is disabled and relabelled, then regains its
 * text and enabled state, with a hover flag matching the real pointer position.
 */
#include <QCursor>
#include <QPushButton>
#include <QTest>

#include "widgets/busy_button.h"

using namespace zorva;

class BusyButtonTest : public QObject {
    Q_OBJECT
  private slots:
    void busy_then_idle_with_the_hover_of_where_the_pointer_is_data();
    void busy_then_idle_with_the_hover_of_where_the_pointer_is();
};

void BusyButtonTest::busy_then_idle_with_the_hover_of_where_the_pointer_is_data() {
    QTest::addColumn<bool>("pointer_stays");
    QTest::newRow("pointer moved away during the wait") << false;
    QTest::newRow("pointer still on the button") << true;
}

void BusyButtonTest::busy_then_idle_with_the_hover_of_where_the_pointer_is() {
    QFETCH(bool, pointer_stays);
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    auto* button = new QPushButton(QStringLiteral("SPRAWDŹ POGODĘ"), &window);
    button->setGeometry(50, 50, 200, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Pressed with the pointer on it; the pointer's later moves are not
    // seen while the wait holds input back.
    QCursor::setPos(button->mapToGlobal(QPoint(10, 10)));
    // Set by hand so the button starts out hovered without waiting for an enter event.
    button->setAttribute(Qt::WA_UnderMouse, true);
    {
        // The guard's destructor runs at this block's closing brace, before the checks below.
        const BusyButton busy(button, QStringLiteral("Ładowanie..."), &window);
        QVERIFY(!button->isEnabled());
        QCOMPARE(button->text(), QStringLiteral("Ładowanie..."));
        if (!pointer_stays) {
            // Window point (5, 5) is outside the button, which starts at (50, 50).
            QCursor::setPos(window.mapToGlobal(QPoint(5, 5)));
        }
    }
    QVERIFY(button->isEnabled());
    QCOMPARE(button->text(), QStringLiteral("SPRAWDŹ POGODĘ"));
    // The flag was forced to true above, so the moved-away row passes only if it has since been
    // cleared.
    QCOMPARE(button->underMouse(), pointer_stays);
}

QTEST_MAIN(BusyButtonTest)
#include "test_busy_button.moc"
