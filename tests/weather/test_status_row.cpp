/*
 * Checks the row that tells whether the weather service answers, by starting the whole program
 * against a scripted local server or against none. One server is started before the tests and
 * shared by the data rows, so each row clears the recorded requests and replies before scripting
 * its own. The script has to stand before the program starts, because the probe goes out during
 * start-up and the label is compared straight afterwards, without waiting. The second test passes
 * no server on and follows the help icon and its tooltip with simulated mouse moves.
 */
#include <QLabel>
#include <QTest>

#include "app/zorva_app.h"
#include "app_harness.h"
#include "scripted_dialogs.h"
#include "test_server.h"
#include "widgets/label_style.h"

using namespace zorva;
using testworld::Reply;

class StatusRowTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void probe_outcome_data();
    void probe_outcome();
    void no_server_means_no_connection_and_the_help_tooltip();

  private:
    testworld::TestServer server_;
};

void StatusRowTest::initTestCase() {
    QVERIFY(server_.start());
}

// The rows fix the border at 500: 499 is still green, although it is an error status, while 500
// turns the label red and brings up the help icon.
void StatusRowTest::probe_outcome_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<bool>("icon");
    const QString ok = QStringLiteral("Połączenie z Meteostat OK");
    const QString server_error = QStringLiteral("Błąd serwera Meteostat");
    QTest::newRow("200") << 200 << ok << "green" << false;
    QTest::newRow("301 not followed") << 301 << ok << "green" << false;
    QTest::newRow("401") << 401 << ok << "green" << false;
    QTest::newRow("403") << 403 << ok << "green" << false;
    QTest::newRow("404") << 404 << ok << "green" << false;
    QTest::newRow("499") << 499 << ok << "green" << false;
    QTest::newRow("500") << 500 << server_error << "red" << true;
    QTest::newRow("503") << 503 << server_error << "red" << true;
}

void StatusRowTest::probe_outcome() {
    QFETCH(int, status);
    QFETCH(QString, text);
    QFETCH(QString, colour);
    QFETCH(bool, icon);

    server_.clear_requests();
    server_.clear_script();
    Reply answer = status == 301 ? Reply::redirect(301, "/elsewhere") : Reply::with_status(status);
    server_.script("HEAD", "/", answer);
    // A followed redirect would end here, get 503 and turn the label red. Green text and a single
    // recorded request therefore show that the 301 itself was taken as the answer.
    server_.script("HEAD", "/elsewhere", Reply::with_status(503));

    testworld::RunningProgram program;
    QVERIFY(program.start_with([this](testworld::Environment& env) {
        env.use_server(server_);
        // Only the weather API's traffic is counted here.
        env.set("ZORVA_SITE_URL", QStringLiteral("https://") + testworld::closed_host());
    }));
    ZorvaApp* app = program.app.get();
    const testworld::ScriptedDialogs& dialogs = *program.dialogs;

    QCOMPARE(app->label_polaczenie->text(), text);
    QCOMPARE(text_colour(app->label_polaczenie), QColor(colour));
    QCOMPARE(app->pomoc_ikona->isVisible(), icon);
    QVERIFY(!app->tooltip_window->isVisible());
    QVERIFY(dialogs.messages.isEmpty());

    const auto requests = server_.requests();
    QCOMPARE(requests.size(), size_t(1));
    QCOMPARE(requests[0].method, std::string("HEAD"));
    QCOMPARE(requests[0].path, std::string("/"));
    QCOMPARE(requests[0].query, std::string());
    QCOMPARE(requests[0].header("X-RapidAPI-Key"), testworld::test_api_key().toStdString());
    // The header has to name the scripted server with its port, "localhost:PORT", so it must
    // follow the configured address.
    QCOMPARE(requests[0].header("X-RapidAPI-Host"), server_.host());
}

void StatusRowTest::no_server_means_no_connection_and_the_help_tooltip() {
    testworld::RunningProgram program;
    // Someone who has a key: without one the key dialog opens, and while it
    // is open the main window takes no pointer.
    QVERIFY(program.start_with(
        [](testworld::Environment& env) { env.set("ZORVA_API_KEY", testworld::test_api_key()); }));
    ZorvaApp* app = program.app.get();
    const testworld::ScriptedDialogs& dialogs = *program.dialogs;

    QCOMPARE(app->label_polaczenie->text(), QStringLiteral("Brak połączenia z Meteostat"));
    QCOMPARE(text_colour(app->label_polaczenie), QColor("red"));
    QVERIFY(app->pomoc_ikona->isVisible());
    QCOMPARE(app->pomoc_ikona->text(), QStringLiteral("❔"));
    QCOMPARE(text_colour(app->pomoc_ikona), QColor("#0078D7"));
    QCOMPARE(app->pomoc_ikona->cursor().shape(), Qt::WhatsThisCursor);
    // The icon stands 5 px right of the status text, once the row is laid out.
    QTRY_COMPARE(
        app->pomoc_ikona->geometry().left() - app->label_polaczenie->geometry().right() - 1, 5);
    QVERIFY(dialogs.messages.isEmpty());

    // The tip belongs 10 px right of and below the pointer: entering the icon at (3, 4) puts it at
    // (13, 14) in the icon's coordinates. The global point is kept because the later move to (6,
    // 8) must not shift the tip.
    const QPoint pointer = app->pomoc_ikona->mapToGlobal(QPoint(3, 4));
    QTest::mouseMove(app->pomoc_ikona, QPoint(3, 4));
    QTRY_VERIFY(app->tooltip_window->isVisible());
    QCOMPARE(app->tooltip_window->pos(), pointer + QPoint(10, 10));
    const auto* hint = app->tooltip_window->findChild<QLabel*>();
    QCOMPARE(hint->text(), QStringLiteral("Sprawdź swoje połączenie internetowe"));

    // Moving within the icon leaves the tip where it came up.
    QTest::mouseMove(app->pomoc_ikona, QPoint(6, 8));
    QCOMPARE(app->tooltip_window->pos(), pointer + QPoint(10, 10));

    QTest::mouseMove(app->label_logo, QPoint(5, 5));
    QTRY_VERIFY(!app->tooltip_window->isVisible());
}

QTEST_MAIN(StatusRowTest)
#include "test_status_row.moc"
