/*
 * Runs the update check against a local test server and verifies what the user then sees: a pop-up
 * for a newer version, a message box for everything else. A data table feeds one general test with
 * server answers, while two further tests cover the pop-up's link and the pointer during a long
 * wait. The server starts once and is shared; the program is started and stopped around every test
 * and every data row. Each test scripts the server's answer first, then calls check_for_update()
 * and inspects the result straight away.
 */
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTest>
#include <QTimer>

#include "app/browser.h"
#include "app/zorva_app.h"
#include "app_harness.h"
#include "net/failure_text.h"
#include "scripted_dialogs.h"
#include "test_server.h"

using namespace zorva;
using testworld::Reply;

namespace {

// Searches by object name below the main window and gives null when no pop-up is there, which the
// tests use as proof that none was opened.
QWidget* update_popup(const ZorvaApp& app) {
    return app.root->findChild<QWidget*>(QStringLiteral("update_popup"));
}

}  // namespace

class UpdateCheckTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void outcome_data();
    void outcome();
    void popup_shows_the_version_and_its_link_opens_the_download();
    void silent_site_shows_the_busy_pointer_until_the_answer();

  private:
    // Declared before the program, so it is destroyed after it: members go in reverse order, and
    // the server outlives the program that talks to it.
    testworld::TestServer server_;
    testworld::RunningProgram program_;
};

void UpdateCheckTest::initTestCase() {
    QVERIFY(server_.start());
}

// The order matters: old scripts go before the program starts, and the request list is emptied
// after, so that requests made during the start are not counted as part of the check.
void UpdateCheckTest::init() {
    server_.clear_script();
    QVERIFY(program_.start(server_));
    server_.clear_requests();
}

void UpdateCheckTest::cleanup() {
    program_.stop();
}

void UpdateCheckTest::outcome_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("where");  // "version" (answered there), "redirect", "nowhere"
    QTest::addColumn<QString>("popup");  // the version the pop-up shows, or empty
    QTest::addColumn<QString>("title");  // of the message box otherwise
    QTest::addColumn<QString>("text");   // its text, or its start for failures
    QTest::addColumn<int>("kind");

    const int info = static_cast<int>(MessageKind::Information);
    const int warning = static_cast<int>(MessageKind::Warning);
    const QString update = QStringLiteral("Aktualizacja");
    const auto older = [](const char* latest) {
        return QStringLiteral("Masz wersję nowszą niż dostępna na serwerze (2.4 > %1).")
            .arg(QString::fromUtf8(latest));
    };
    // The closing line break is also a signal: outcome() compares a text that ends this way only
    // as a beginning, since the error detail after it varies.
    const QString failed = QStringLiteral("Nie udało się nawiązać połączenia:\n");
    const auto row = [](const char* name, int status, const char* body, const QString& popup,
                        const QString& title, const QString& text, int kind,
                        const char* where = "version") {
        // The values must be streamed in the order of the columns above. "where" comes third here
        // although it is the last parameter, where it can have a default.
        QTest::newRow(name) << status << QByteArray(body) << QString::fromLatin1(where) << popup
                            << title << text << kind;
    };
    row("same version", 200, R"({"version":"2.4"})", {}, "Aplikacja aktualna",
        "Masz najnowszą wersję aplikacji.", info);
    // An extra piece makes a version newer, even when it is zero. Rows with a pop-up leave title,
    // text and kind blank because outcome() does not read them.
    row("2.4.0", 200, R"({"version":"2.4.0"})", "2.4.0", {}, {}, 0);
    row("2.10", 200, R"({"version":"2.10"})", "2.10", {}, {}, 0);
    row("number 2.5", 200, R"({"version":2.5})", "2.5", {}, {}, 0);
    row("blanks around", 200, R"({"version":" 2.5 "})", "2.5", {}, {}, 0);
    row("2.3.9", 200, R"({"version":"2.3.9"})", {}, update, older("2.3.9"), info);
    // As a JSON number 2.10 is the same as 2.1, so the message shows "2.1", and 1 is below 4. The
    // quoted "2.10" above keeps its zero and is newer.
    row("number 2.10", 200, R"({"version":2.10})", {}, update, older("2.1"), info);
    row("missing member", 200, R"({"latest":"3.0"})", {}, update, older(""), info);
    // Text that is not a version ranks below 2.4 but is still shown as the server sent it.
    row("letter prefix", 200, R"({"version":"v2.5"})", {}, update, older("v2.5"), info);
    // This and the next row are valid JSON but not objects, and must end like a failed connection
    // rather than as an old version.
    row("array body", 200, R"(["2.5"])", {}, "Błąd", failed, warning);
    row("bare text", 200, R"("2.5")", {}, "Błąd", failed, warning);
    row("not json", 200, "version=2.5", {}, "Błąd", failed, warning);
    // The body offers 9.0, yet no pop-up may come: an error status outweighs the content.
    row("404", 404, R"({"version":"9.0"})", {}, "Błąd", "Nie udało się sprawdzić aktualizacji.",
        warning);
    row("500", 500, "", {}, "Błąd", "Nie udało się sprawdzić aktualizacji.", warning);
    row("redirect to 200", 200, R"({"version":"2.4"})", {}, "Aplikacja aktualna",
        "Masz najnowszą wersję aplikacji.", info, "redirect");
    // The status and body are unused here, because outcome() points the program at a closed host
    // instead of the server.
    row("no server", 0, "", {}, "Błąd", failed, warning, "nowhere");
}

void UpdateCheckTest::outcome() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, where);
    QFETCH(QString, popup);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(int, kind);

    // For a redirect the real answer lies at a second path, and the usual one only sends the
    // client there.
    const std::string path =
        where == QLatin1String("redirect") ? "/moved.json" : "/app/version.json";
    if (where == QLatin1String("redirect")) {
        server_.script("GET", "/app/version.json", Reply::redirect(302, path));
    }
    server_.script("GET", path,
                   Reply{status, {{"Content-Type", "application/json"}}, body.toStdString()});
    if (where == QLatin1String("nowhere")) {
        program_.app->settings.site_url = QStringLiteral("https://") + testworld::closed_host();
    }

    // Nothing below waits, so the call has to return with the pop-up or message already shown.
    program_.app->check_for_update();

    if (!popup.isEmpty()) {
        QVERIFY(program_.dialogs->messages.isEmpty());
        QWidget* window = update_popup(*program_.app);
        QVERIFY(window != nullptr);
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("version"))->text(), popup);
    } else {
        QVERIFY(update_popup(*program_.app) == nullptr);
        QCOMPARE(program_.dialogs->messages.size(), 1);
        const auto& box = program_.dialogs->messages[0];
        QCOMPARE(static_cast<int>(box.kind), kind);
        QCOMPARE(box.title, title);
        // The text must also be longer than the expected beginning, so a failure without any
        // detail does not pass.
        if (text.endsWith(QLatin1Char('\n'))) {
            QVERIFY2(box.text.startsWith(text) && box.text.size() > text.size(),
                     qPrintable(box.text));
        } else {
            QCOMPARE(box.text, text);
        }
        QCOMPARE(box.parent.data(), program_.app->root);
    }

    // The check must not carry the weather service's headers or a query to the site. The loop
    // covers the request after a redirect too.
    for (const auto& request : server_.requests()) {
        QCOMPARE(request.method, std::string("GET"));
        QVERIFY(!request.has_header("X-RapidAPI-Key"));
        QVERIFY(!request.has_header("X-RapidAPI-Host"));
        QCOMPARE(request.query, std::string());
    }
    // With "nowhere" the request goes to another host, so the list may be empty and front() must
    // not be called.
    if (where != QLatin1String("nowhere")) {
        QCOMPARE(server_.requests().front().path, std::string("/app/version.json"));
    }
}

void UpdateCheckTest::popup_shows_the_version_and_its_link_opens_the_download() {
    server_.script("GET", "/app/version.json", Reply::ok(R"({"version":"<b>3.0</b>.1"})"));
    program_.app->check_for_update();
    QVERIFY(update_popup(*program_.app) == nullptr);  // not a version: the own one is newer
    // The message from the first check has to go, since the end of the test expects an empty list.
    program_.dialogs->messages.clear();

    server_.script("GET", "/app/version.json", Reply::ok(R"({"version":"10.0"})"));
    // The content (below the menu bar) at (750, 330): a 250 x 120 pop-up
    // centred over its 420 x 420 goes to (835, 480).
    ZorvaApp& app = *program_.app;
    app.root->move(app.root->pos() + QPoint(750, 330) - app.content->mapToGlobal(QPoint(0, 0)));
    QTRY_COMPARE(app.content->mapToGlobal(QPoint(0, 0)), QPoint(750, 330));
    program_.app->check_for_update();
    QWidget* window = update_popup(*program_.app);
    QVERIFY(window != nullptr);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Aktualizacja"));
    QCOMPARE(window->size(), QSize(250, 120));
    // Equal limits mean that the user cannot resize the pop-up.
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QVERIFY(window->isWindow());
    QCOMPARE(window->parentWidget(), program_.app->root);
    QCOMPARE(window->windowModality(), Qt::ApplicationModal);
    QCOMPARE(window->pos(), QPoint(835, 480));

    QStringList texts;
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        texts << label->text();
        // Plain text keeps a version sent by the server from being interpreted as markup.
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }
    QCOMPARE(texts, QStringList({"Dostępna nowa wersja: ", "10.0", "Pobierz najnowszą wersję"}));
    QLabel* link = window->findChild<QLabel*>(QStringLiteral("link"));
    QVERIFY(link->font().underline());
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);

    QList<QUrl> opened;
    // Collects the addresses instead of opening a browser. The function refers to a local list, so
    // it is taken out again right after the click.
    set_browser_for_tests([&opened](const QUrl& url) { opened << url; });
    // Becomes null when the window is deleted, which the plain pointer cannot show. Deletion may
    // wait for the event loop, so the check below polls.
    const QPointer<QWidget> guard(window);
    QTest::mouseClick(link, Qt::LeftButton);
    set_browser_for_tests({});
    QCOMPARE(opened, QList<QUrl>{QUrl(QString::fromStdString(server_.url("/app/zorva.zip")))});
    QTRY_VERIFY(guard.isNull());
    QVERIFY(program_.dialogs->messages.isEmpty());
}

void UpdateCheckTest::silent_site_shows_the_busy_pointer_until_the_answer() {
    // The site keeps the check waiting until its time-out; the pointer
    // says so the whole time, and is back to normal with the message.
    server_.script("GET", "/app/version.json", Reply::silence());
    QList<bool> busy;
    QTimer sampler;
    // The timer can tick only while events are processed, so the samples also show that the
    // program keeps handling events during the wait.
    connect(&sampler, &QTimer::timeout, [&busy] {
        const QCursor* pointer = QGuiApplication::overrideCursor();
        busy << (pointer != nullptr && pointer->shape() == Qt::BusyCursor);
    });
    QList<bool> busy_at_message;
    // Samples the pointer at the moment the message appears: the busy shape must be gone by then,
    // not just after the box is closed.
    program_.dialogs->on_show = [&busy_at_message] {
        busy_at_message << (QGuiApplication::overrideCursor() != nullptr);
    };
    sampler.start(500);
    program_.app->check_for_update();
    sampler.stop();
    // Five ticks of 500 ms mean that the wait lasted about 2.5 seconds or more; without this, an
    // empty list would pass the next check.
    QVERIFY(busy.size() >= 5);
    QVERIFY(!busy.contains(false));
    QCOMPARE(busy_at_message, QList<bool>{false});
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    QCOMPARE(program_.dialogs->messages.size(), 1);
    QVERIFY(program_.dialogs->messages.first().text.contains(timeout_text(5)));
}

QTEST_MAIN(UpdateCheckTest)
#include "test_update_check.moc"
