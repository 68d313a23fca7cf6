#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/modal_wait.h"
#include "app_harness.h"
#include "net/timeout_session.h"
#include "test_server.h"

using namespace std::chrono_literals;
using namespace zorva;
using testworld::Reply;

class ModalWaitTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();

    void input_made_during_a_wait_is_discarded();

  private:
    testworld::TestServer server_;
    std::unique_ptr<TimeoutSession> session_;
};

void ModalWaitTest::initTestCase() {
    install_modal_wait();
    QVERIFY(server_.start());
}

void ModalWaitTest::init() {
    server_.clear_script();
    server_.clear_requests();
    session_ = testworld::trusting_session();
}

void ModalWaitTest::input_made_during_a_wait_is_discarded() {
    QPushButton button(QStringLiteral("kliknij"));
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    int clicks = 0;
    connect(&button, &QPushButton::clicked, [&clicks] { ++clicks; });
    const auto click = [&button] {
        const QPointF centre = QRectF(button.rect()).center();
        const QPointF global = button.mapToGlobal(centre);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QCoreApplication::postEvent(
                &button,
                new QMouseEvent(type, centre, global, Qt::LeftButton,
                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                Qt::NoModifier));
        }
    };

    // A click posted outside a wait acts: the way of clicking works.
    click();
    QTRY_COMPARE(clicks, 1);

    server_.script("GET", "/slow", Reply::ok("late").delayed(600ms));
    QTimer::singleShot(100, &button, click);
    QCOMPARE(session_->get(testworld::address(server_, "/slow")).body, QByteArray("late"));
    QTest::qWait(200);
    QCOMPARE(clicks, 1);
}

QTEST_MAIN(ModalWaitTest)
#include "test_modal_wait.moc"
