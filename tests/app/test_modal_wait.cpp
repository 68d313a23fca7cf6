#include <QGuiApplication>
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
    void busy_pointer_shows_during_a_wait_data();
    void busy_pointer_shows_during_a_wait();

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

void ModalWaitTest::busy_pointer_shows_during_a_wait_data() {
    QTest::addColumn<QString>("end");
    QTest::newRow("answered") << QStringLiteral("answered");
    QTest::newRow("timed out") << QStringLiteral("timed out");
    QTest::newRow("refused") << QStringLiteral("refused");
}

void ModalWaitTest::busy_pointer_shows_during_a_wait() {
    QFETCH(QString, end);
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    server_.script("GET", "/slow", Reply::ok("late").delayed(600ms));
    server_.script("GET", "/silent", Reply::silence());
    const QString url =
        end == QLatin1String("refused")
            ? QStringLiteral("https://") + testworld::closed_host() + QStringLiteral("/slow")
            : testworld::address(server_, end == QLatin1String("answered") ? "/slow" : "/silent");
    QList<int> seen;  // the pointer's shape while waiting, -1 for none set
    QTimer sampler;
    connect(&sampler, &QTimer::timeout, [&seen] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        seen << (cursor != nullptr ? static_cast<int>(cursor->shape()) : -1);
    });
    sampler.start(50);
    RequestOptions options;
    if (end == QLatin1String("timed out")) {
        options.timeout = 0.4;
    }
    try {
        session_->get(url, options);
    } catch (const std::exception&) {
        // Whichever way the wait ends, the pointer comes back.
    }
    sampler.stop();
    if (end != QLatin1String("refused")) {
        QVERIFY(!seen.isEmpty());
    }
    for (const int shape : seen) {
        QCOMPARE(shape, static_cast<int>(Qt::BusyCursor));
    }
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

QTEST_MAIN(ModalWaitTest)
#include "test_modal_wait.moc"
