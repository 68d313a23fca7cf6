/*
 * Checks the summaries part of the program from the outside: the walk backwards over months, and
 * the download that a click on the summaries button starts. A download test runs a whole program
 * against a local test server with two published months, scripts the image's answer and the file
 * name the dialog gives back, clicks, and then compares the requests, the boxes shown and the
 * files on disk. The server and the output folder are shared by the tests of the class, so the
 * script and request log are cleared at each start, and a saved image is removed once checked.
 */
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <random>

#include "app/zorva_app.h"
#include "app_harness.h"
#include "lists/read_only_combo.h"
#include "site_paths.h"
#include "summaries/month_probe.h"
#include "summaries/summary_months.h"
#include "test_server.h"

using namespace zorva;
using testworld::at;
using testworld::image_path;
using testworld::Reply;

namespace {

// Bytes of every value, as a real image has them.
std::string picture(size_t size) {
    // The hex escape ends at P, which is no hex digit, so this is the eight-byte PNG signature. It
    // is kept even when `size` is below eight.
    std::string bytes = "\x89PNG\r\n\x1a\n";
    // The fixed seed gives the same bytes on every call, so a failure can be repeated. For a size
    // of 300000 the loop adds 299992 bytes after the signature.
    std::mt19937 random(7);
    while (bytes.size() < size) {
        bytes += static_cast<char>(random() & 0xff);
    }
    return bytes;
}

}  // namespace

class SummariesTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanup();
    void months_run_backwards_data();
    void months_run_backwards();
    void download_data();
    void download();
    // Stays after download(): QTest runs the slots in the order declared, and this one leaves
    // earlier.png in the folder whose files download() counts.
    void interrupted_download_leaves_an_existing_file_unchanged();

  private:
    void start_in_november_2023();

    // Declared before program_, so it is destroyed after it and the program never outlives its
    // server.
    testworld::TestServer server_;
    testworld::RunningProgram program_;
    QTemporaryDir out_;
};

// Runs once before the tests. If the server does not start, QTest runs none of them.
void SummariesTest::initTestCase() {
    QVERIFY(server_.start());
}

// QTest calls this after every data row, failed ones included, so each row starts with no program
// running.
void SummariesTest::cleanup() {
    program_.stop();
}

void SummariesTest::months_run_backwards_data() {
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QList<QDate>>("months");
    // The days given do not matter, only their months: the end is 31 December, yet December is
    // still listed, as its first day.
    QTest::newRow("across a new year")
        << QDate(2025, 3, 15) << QDate(2024, 12, 31)
        << QList<QDate>{{2025, 3, 1}, {2025, 2, 1}, {2025, 1, 1}, {2024, 12, 1}};
    QTest::newRow("one month") << QDate(2021, 2, 28) << QDate(2021, 2, 1)
                               << QList<QDate>{{2021, 2, 1}};
    // The start is just one day before the end, but in an earlier month, so nothing is produced.
    QTest::newRow("wrong order") << QDate(2021, 1, 31) << QDate(2021, 2, 1) << QList<QDate>{};
}

void SummariesTest::months_run_backwards() {
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QList<QDate>, months);
    QList<QDate> produced;
    for (const QDate month : month_iter_backwards(from, to)) {
        produced << month;
    }
    QCOMPARE(produced, months);
}

// Starts the program on 10 November 2023, when the newest month it can offer is October. October
// answers directly and September through a redirect; August has no script, and the list that
// download() expects ends before it.
void SummariesTest::start_in_november_2023() {
    // The server outlives each program, so an answer scripted by an earlier row would otherwise
    // still be given.
    server_.clear_script();
    server_.script("HEAD", image_path(2023, 10), Reply::with_status(200));
    server_.script("HEAD", image_path(2023, 9), Reply::redirect(302, "/mirror/2023-09.png"));
    server_.script("HEAD", "/mirror/2023-09.png", Reply::with_status(200));
    QVERIFY(program_.start(server_, at(2023, 11, 10)));
    program_.app->set_tab(QStringLiteral("Raporty"));
    server_.clear_requests();
}

// The first three rows are refused before the file dialog opens, so they expect no dialog and no
// request. From "404" on, the dialog is answered and the image is asked for.
void SummariesTest::download_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("answer");  // file name for the dialog, empty: cancel
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("title");  // of the one message box, empty: none
    QTest::addColumn<QString>("text");   // its text, or its start when it ends with "\n"
    QTest::addColumn<bool>("written");

    const QString name = QStringLiteral("obraz.png");
    const QString fetch = QStringLiteral("Problem z pobraniem pliku:\n");
    const QString save = QStringLiteral("Nie udało się zapisać pliku:\n");
    QTest::newRow("another place") << "Różan" << name << 0 << 0 << "Błąd"
                                   << "Szczegółowe informacje pogodowe dostępne są wyłącznie dla "
                                      "Makowa Mazowieckiego."
                                   << false;
    // No month published: there is nothing to choose, and the box says why.
    QTest::newRow("no month") << "empty list" << name << 0 << 0 << "Błąd"
                              << "Brak opublikowanych zestawień — serwis jest niedostępny lub "
                                 "nie ma jeszcze żadnego miesiąca."
                              << false;
    // Unlike the row before it, the list still holds both months and just the chosen text is
    // empty, which must give a different message.
    QTest::newRow("months, none chosen") << "none chosen" << name << 0 << 0 << "Błąd"
                                         << "Wybierz miesiąc i rok." << false;
    QTest::newRow("cancelled") << "ok"
                               << "" << 1 << 0 << ""
                               << "" << false;
    // SITE is replaced in download() with the site's address, as the server's port is known only
    // at run time.
    QTest::newRow("404") << "404" << name << 1 << 1 << "Brak pliku"
                         << "Nie znaleziono pliku na serwerze:\nSITE/app/zestawienia/2023/10.png"
                         << false;
    QTest::newRow("500") << "500" << name << 1 << 1 << "Błąd" << fetch + "500 Błąd serwera"
                         << false;
    QTest::newRow("dropped mid-body") << "cut" << name << 1 << 1 << "Błąd" << fetch << false;
    // plik.txt is a plain file that download() creates, so no file can be made below it. One
    // request is still expected: the failure to save comes after the fetch.
    QTest::newRow("folder is a file") << "ok"
                                      << "plik.txt/obraz.png" << 1 << 1 << "Błąd" << save << false;
    QTest::newRow("missing folder") << "ok"
                                    << "brak/obraz.png" << 1 << 1 << "Błąd" << save << false;
    QTest::newRow("gzip") << "gzip" << name << 1 << 1 << "Zestawienia"
                          << "Pobrano i zapisano:\n"
                          << true;
    // Two requests are counted, the 301 and the GET of the place it names.
    QTest::newRow("redirected") << "redirect" << name << 1 << 2 << "Zestawienia"
                                << "Pobrano i zapisano:\n"
                                << true;
    QTest::newRow("saved") << "ok" << name << 1 << 1 << "Zestawienia"
                           << "Pobrano i zapisano:\n"
                           << true;
}

void SummariesTest::download() {
    QFETCH(QString, setup);
    QFETCH(QString, answer);
    QFETCH(int, dialogs);
    QFETCH(int, requests);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(bool, written);
    start_in_november_2023();
    ZorvaApp& app = *program_.app;
    testworld::ScriptedDialogs& boxes = *program_.dialogs;
    // The newest month is chosen at start, while the list runs from the oldest to the newest.
    QCOMPARE(app.combo_z_miesiacrok->text(), QStringLiteral("Październik 2023"));
    QCOMPARE(app.combo_z_miesiacrok->entries(), QStringList({"Wrzesień 2023", "Październik 2023"}));

    const std::string image = picture(300000);
    const std::string path = image_path(2023, 10);
    // Compared as UTF-16, since the name has letters outside Latin-1; a QLatin1String would read
    // its UTF-8 bytes as separate characters.
    if (setup == QStringLiteral("Różan")) {
        app.combo_r_miasto->pick(QStringLiteral("Różan"));
        QCOMPARE(app.combo_r_miasto->text(), QStringLiteral("Różan"));
    } else if (setup == QLatin1String("empty list")) {
        app.combo_z_miesiacrok->set_entries({});
        app.combo_z_miesiacrok->set_text(QString());
    } else if (setup == QLatin1String("none chosen")) {
        app.combo_z_miesiacrok->set_text(QString());
    } else if (setup == QLatin1String("404")) {
        server_.script("GET", path, Reply{404, {}, "<h1>Not Found</h1>"});
    } else if (setup == QLatin1String("500")) {
        server_.script("GET", path, Reply{500, {}, "oops"});
    } else if (setup == QLatin1String("cut")) {
        server_.script("GET", path, Reply::ok(image, "image/png").cut(100000));
    } else if (setup == QLatin1String("gzip")) {
        server_.script("GET", path, Reply::ok(image, "image/png").gzip());
    } else if (setup == QLatin1String("redirect")) {
        server_.script("GET", path, Reply::redirect(301, "/cdn/10.png"));
        server_.script("GET", "/cdn/10.png", Reply::ok(image, "image/png"));
    } else {
        server_.script("GET", path, Reply::ok(image, "image/png"));
    }

    // Made for every row, not just the one that needs it, so the count of files at the end starts
    // from one.
    QFile blocker(out_.filePath(QStringLiteral("plik.txt")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // An empty answer has to stay an empty string, which cancels the dialog; filePath() would turn
    // it into the path of the folder.
    const QString target = answer.isEmpty() ? QString() : out_.filePath(answer);
    // Clears what a row that failed before its own clean-up may have left under the same name.
    QFile::remove(target);
    boxes.next_file_names = QStringList{target};
    QList<bool> busy_while_open;
    // Notes, each time something is shown, whether the button is disabled at that moment.
    boxes.on_show = [&] { busy_while_open << !app.btn_zestawienia->isEnabled(); };

    // The checks follow without any waiting, so the whole download, its last box included, must be
    // over when the click returns.
    QTest::mouseClick(app.btn_zestawienia, Qt::LeftButton);

    QCOMPARE(static_cast<int>(boxes.save_requests.size()), dialogs);
    if (dialogs > 0) {
        const SaveFileRequest& request = boxes.save_requests[0];
        QCOMPARE(request.initial_name, QStringLiteral("Zestawienie_temperatur_2023_10.png"));
        QCOMPARE(request.name_filters, QStringList({"PNG (*.png)", "Wszystkie pliki (*.*)"}));
        QCOMPARE(request.default_suffix, QStringLiteral("png"));
    }
    // HEADs of the month probe that were dropped at start-up may still
    // arrive; the download is the GETs.
    std::vector<testworld::RecordedRequest> gets;
    for (const auto& request : server_.requests()) {
        if (request.method != "HEAD") {
            QCOMPARE(request.method, std::string("GET"));
            // The program has an API key set in these tests, and a download must not carry it to
            // the site.
            QVERIFY(!request.has_header("X-RapidAPI-Key"));
            gets.push_back(request);
        }
    }
    QCOMPARE(static_cast<int>(gets.size()), requests);
    if (requests > 0) {
        // Only the first GET is tied to the month's path; after a redirect the second one goes
        // elsewhere.
        QCOMPARE(gets.front().path, path);
    }
    text.replace(QLatin1String("SITE"), app.settings.site_url);
    if (title.isEmpty()) {
        QVERIFY(boxes.messages.isEmpty());
    } else {
        QCOMPARE(boxes.messages.size(), 1);
        QCOMPARE(boxes.messages[0].title, title);
        QCOMPARE(boxes.messages[0].parent.data(), app.root);
        // An expected text that ends with a line break is only a beginning, and something must
        // follow it, such as the reason or the file's path. The 500 row may have more after its
        // text, and the others must match exactly.
        if (text.endsWith(QLatin1Char('\n'))) {
            QVERIFY2(boxes.messages[0].text.startsWith(text) &&
                         boxes.messages[0].text.size() > text.size(),
                     qPrintable(boxes.messages[0].text));
        } else if (setup == QLatin1String("500")) {
            QVERIFY2(boxes.messages[0].text.startsWith(text), qPrintable(boxes.messages[0].text));
        } else {
            QCOMPARE(boxes.messages[0].text, text);
        }
    }
    // A refusal before the dialog is shown with the button still enabled. Once the dialog has
    // opened, the button must be disabled in it and in the box that reports the result.
    for (bool busy : busy_while_open) {
        QCOMPARE(busy, dialogs > 0);
    }
    QVERIFY(app.btn_zestawienia->isEnabled());
    QCOMPARE(app.btn_zestawienia->text(), QStringLiteral("POBIERZ INFORMACJE POGODOWE"));

    if (!target.isEmpty()) {
        QCOMPARE(QFileInfo::exists(target), written);
    }
    if (written) {
        QCOMPARE(boxes.messages[0].text, QStringLiteral("Pobrano i zapisano:\n") + target);
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // In the gzip row this also shows that the image is saved unpacked.
        QVERIFY(file.readAll().toStdString() == image);
    }
    // Just plik.txt may remain, plus the image when it was saved. Hidden files are counted too, so
    // a temporary file left behind fails the row.
    const QStringList left = QDir(out_.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left.size(), written ? 2 : 1);
    if (written) {
        QVERIFY(QFile::remove(target));
    }
}

void SummariesTest::interrupted_download_leaves_an_existing_file_unchanged() {
    start_in_november_2023();
    server_.script("GET", image_path(2023, 10),
                   Reply::ok(picture(400000), "image/png").cut(200000));
    const QString target = out_.filePath(QStringLiteral("earlier.png"));
    QFile earlier(target);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier summary");
    earlier.close();
    program_.dialogs->next_file_names = QStringList{target};

    QTest::mouseClick(program_.app->btn_zestawienia, Qt::LeftButton);

    QCOMPARE(program_.dialogs->messages.size(), 1);
    QVERIFY(program_.dialogs->messages[0].text.startsWith(
        QStringLiteral("Problem z pobraniem pliku:\n")));
    // Opened again by name, so a file put in the place of the old one would be noticed.
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("an earlier summary"));
    // The pattern also catches a leftover temporary file whose name begins like the target's.
    QCOMPARE(QDir(out_.path()).entryList({QStringLiteral("earlier*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("earlier.png")});
}

QTEST_MAIN(SummariesTest)
#include "test_summaries.moc"
