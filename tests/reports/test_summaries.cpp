/*
 * Checks the monthly weather summaries, from the walk over the months to the saved picture. Two
 * tests call the month walk and the probe window directly; the others start the whole program
 * against local servers and compare its list of months, its dialogs and the requests that arrived.
 * At start the program asks the site about months from the newest back, several at a time, until
 * one turns out missing. The output folder and one server are shared by the whole class, so tests
 * clear or filter what others leave, while the program is stopped after each one.
 */
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <random>
#include <set>

#include "app/zorva_app.h"
#include "app_harness.h"
#include "latency_proxy.h"
#include "nginx_site.h"
#include "reports/summaries.h"
#include "selection/read_only_combo.h"
#include "test_server.h"

using namespace zorva;
using testworld::Reply;

namespace {

// Month 9 of 2023 gives "/app/zestawienia/2023/09.png". The padding to two digits matters beyond
// the URL: it lets the tests compare paths as strings in place of dates.
std::string image_path(int year, int month) {
    return QStringLiteral("/app/zestawienia/%1/%2.png")
        .arg(year)
        .arg(month, 2, 10, QLatin1Char('0'))
        .toStdString();
}

// Bytes of every value, as a real image has them.
std::string picture(size_t size) {
    std::string bytes = "\x89PNG\r\n\x1a\n";
    // The fixed seed makes two calls with one size return equal bytes, so a failure can be
    // repeated.
    std::mt19937 random(7);
    while (bytes.size() < size) {
        bytes += static_cast<char>(random() & 0xff);
    }
    return bytes;
}

// Port 0 lets the system choose a free port. The probe's destructor stops listening when the
// function returns, so a connection to that port then finds no listener.
int closed_port() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QDateTime at(int year, int month, int day) {
    return QDateTime(QDate(year, month, day), QTime(10, 0));
}

}  // namespace

// Qt Test runs the slots in the order they stand here. download counts the files in out_, so it
// has to come before the interrupted download, which leaves its own file there.
class SummariesTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanup();
    void months_run_backwards_data();
    void months_run_backwards();
    void window_settles_like_one_at_a_time_data();
    void window_settles_like_one_at_a_time();
    void probe_at_start_data();
    void probe_at_start();
    void no_question_past_a_known_missing_month();
    void site_down_costs_one_failed_exchange();
    void connection_check_runs_while_the_months_are_probed();
    void probe_over_http2();
    void download_data();
    void download();
    void interrupted_download_leaves_an_existing_file_unchanged();

  private:
    void start_in_november_2023();
    // At 20 March 2025, the weather API and the web site at these places.
    void start_against(const QString& api_host, const QString& site_url);

    testworld::TestServer server_;
    testworld::RunningProgram program_;
    QTemporaryDir out_;
};

void SummariesTest::initTestCase() {
    QVERIFY(server_.start());
}

// Also runs after tests that never started the program and after probe_at_start, which stops it
// itself, so stop must put up with having nothing to do.
void SummariesTest::cleanup() {
    program_.stop();
}

// The day of the month plays no part: from 15 March 2025 back to 31 December 2024, December still
// counts although its first day lies before the end date. Each month is given as its first day.
void SummariesTest::months_run_backwards_data() {
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QList<QDate>>("months");
    QTest::newRow("across a new year")
        << QDate(2025, 3, 15) << QDate(2024, 12, 31)
        << QList<QDate>{{2025, 3, 1}, {2025, 2, 1}, {2025, 1, 1}, {2024, 12, 1}};
    QTest::newRow("one month") << QDate(2021, 2, 28) << QDate(2021, 2, 1)
                               << QList<QDate>{{2021, 2, 1}};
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

// found is the number of months before the first gap, counted from the newest: gaps at 30 and 9
// give 9, and with no gap it is the number of months.
void SummariesTest::window_settles_like_one_at_a_time_data() {
    QTest::addColumn<int>("months");
    QTest::addColumn<QList<int>>("missing");  // 0 is the newest month
    QTest::addColumn<bool>("oldest_answers_first");
    QTest::addColumn<int>("found");

    // Both orders must give the same result, as answers to questions sent together can return in
    // any order.
    for (bool oldest_first : {false, true}) {
        const char* order = oldest_first ? "older answers first" : "newer answers first";
        QTest::addRow("every month, %s", order) << 49 << QList<int>{} << oldest_first << 49;
        QTest::addRow("gap in the middle, %s", order) << 49 << QList<int>{20} << oldest_first << 20;
        QTest::addRow("two gaps, %s", order) << 49 << QList<int>{30, 9} << oldest_first << 9;
        QTest::addRow("newest missing, %s", order) << 49 << QList<int>{0} << oldest_first << 0;
        QTest::addRow("oldest missing, %s", order) << 5 << QList<int>{4} << oldest_first << 4;
        QTest::addRow("fewer months than the window, %s", order)
            << 3 << QList<int>{} << oldest_first << 3;
    }
    QTest::newRow("no months") << 0 << QList<int>{} << false << 0;
}

// Plays the network by hand: each round takes what the plan wants to send, lets one question in
// flight be answered and hands that answer back, until the plan is done.
void SummariesTest::window_settles_like_one_at_a_time() {
    QFETCH(int, months);
    QFETCH(QList<int>, missing);
    QFETCH(bool, oldest_answers_first);
    QFETCH(int, found);

    ProbeWindow plan(months, kMonthProbeWindow);
    std::set<int> asked;
    // Starts one past the oldest index, so until a miss is known the same comparison keeps the
    // questions inside the range.
    int known_missing = months;
    while (!plan.done()) {
        for (int month : plan.next_to_send()) {
            QVERIFY2(asked.insert(month).second, "a month asked twice");
            QVERIFY2(month < known_missing, "asked past a known missing month");
        }
        const std::set<int> flying = plan.in_flight();
        // A plan that isn't done but waits for nothing would never end, and the set is
        // dereferenced next.
        QVERIFY(!flying.empty());
        // Bounds how far ahead the plan may ask: the oldest question in flight is less than one
        // window past the months found so far.
        QVERIFY(*flying.rbegin() < plan.found() + kMonthProbeWindow);
        if (asked.count(0) == 1 && plan.found() == 0) {
            QCOMPARE(flying, std::set<int>{0});  // the newest month goes out alone
        }
        const int answering = oldest_answers_first ? *flying.rbegin() : *flying.begin();
        const bool exists = !missing.contains(answering);
        if (!exists) {
            known_missing = std::min(known_missing, answering);
        }
        // record returns the questions that the new answer has made pointless. They must lie
        // strictly beyond the miss, because a nearer month can still lower the result.
        for (int moot : plan.record(answering, exists)) {
            QVERIFY(moot > known_missing);
        }
        // Once a miss is known, no question at or beyond it may stay open.
        for (int month : plan.in_flight()) {
            QVERIFY(month < known_missing);
        }
    }
    QCOMPARE(plan.found(), found);
    QVERIFY(plan.next_to_send().empty());
    // The month that ended the list has to have been asked itself; its absence may not be
    // concluded from others. Questions beyond it stay within the window.
    if (found < months) {
        QVERIFY(asked.count(found) == 1);
        QVERIFY(*asked.rbegin() < found + kMonthProbeWindow);
    }
}

void SummariesTest::probe_at_start_data() {
    QTest::addColumn<QDateTime>("today");
    QTest::addColumn<QDate>("newest");        // months with an image, from this one back...
    QTest::addColumn<QDate>("oldest");        // ...to this one; invalid: none
    QTest::addColumn<QDate>("odd_month");     // within them, a month that answers otherwise...
    QTest::addColumn<QString>("odd_answer");  // ...with "404", "500" or "silence"
    QTest::addColumn<QStringList>("entries");

    // February 2021 to February 2025 is 11 + 36 + 2 = 49 labels, oldest first as the list holds
    // them.
    QStringList all;
    for (QDate month(2021, 2, 1); month <= QDate(2025, 2, 1); month = month.addMonths(1)) {
        all << month_year_label(month);
    }
    // July 2023 to February 2025, 20 months: what remains when June 2023 gives no image.
    const QStringList after_june_2023 = all.mid(all.indexOf(QStringLiteral("Lipiec 2023")));
    const QDate every_from(2025, 2, 1);
    const QDate every_to(2021, 2, 1);
    const QDate june_2023(2023, 6, 1);
    QTest::newRow("every image") << at(2025, 3, 20) << every_from << every_to << QDate() << ""
                                 << all;
    QTest::newRow("December missing") << at(2025, 3, 20) << QDate(2025, 2, 1) << QDate(2025, 1, 1)
                                      << QDate() << "" << QStringList{"Styczeń 2025", "Luty 2025"};
    QTest::newRow("gap in the middle")
        << at(2025, 3, 20) << every_from << every_to << june_2023 << "404" << after_june_2023;
    // A server error and, in the next row, a timeout end the list just as a 404 does.
    QTest::newRow("a month answers 500")
        << at(2025, 3, 20) << every_from << every_to << june_2023 << "500" << after_june_2023;
    QTest::newRow("a month times out")
        << at(2025, 3, 20) << every_from << every_to << june_2023 << "silence" << after_june_2023;
    // The list is unbroken from the newest month back, so one miss at its head empties it although
    // 48 older images exist.
    QTest::newRow("previous month missing")
        << at(2025, 3, 20) << every_from << every_to << every_from << "404" << QStringList{};
    // The previous month falls in the year before: a start on 2 January 2025 begins with December
    // 2024.
    QTest::newRow("started in January")
        << at(2025, 1, 2) << QDate(2024, 12, 1) << QDate(2024, 11, 1) << QDate() << ""
        << QStringList{"Listopad 2024", "Grudzień 2024"};
    // The month before is January 2021, older than the first month of the summaries, so the
    // February image is of no use and nothing is asked.
    QTest::newRow("before March 2021") << at(2021, 2, 27) << QDate(2021, 2, 1) << QDate(2021, 2, 1)
                                       << QDate() << "" << QStringList{};
}

// Compares the list first and then the requests behind it, to catch a probe that finds the right
// months but asks too much.
void SummariesTest::probe_at_start() {
    QFETCH(QDateTime, today);
    QFETCH(QDate, newest);
    QFETCH(QDate, oldest);
    QFETCH(QDate, odd_month);
    QFETCH(QString, odd_answer);
    QFETCH(QStringList, entries);

    // A server of its own, so that no question dropped by an earlier start
    // can arrive late and count here.
    testworld::TestServer site;
    QVERIFY(site.start());
    for (QDate month = newest; month.isValid() && month >= oldest; month = month.addMonths(-1)) {
        site.script("HEAD", image_path(month.year(), month.month()), Reply::with_status(200));
    }
    if (odd_month.isValid()) {
        // Takes the place of the 200 that the loop above gave to this month, so the order of the
        // two matters.
        site.script("HEAD", image_path(odd_month.year(), odd_month.month()),
                    odd_answer == QLatin1String("silence")
                        ? Reply::silence()
                        : Reply::with_status(odd_answer.toInt()));
    }
    QVERIFY(program_.start(site, today));

    ReadOnlyCombo* list = program_.app->combo_z_miesiacrok;
    QCOMPARE(list->entries(), entries);
    QCOMPARE(list->text(), entries.isEmpty() ? QString() : entries.last());

    // Every month from the newest through the first one without an image is
    // asked once; beyond that only months that were already asked before the
    // miss was known.
    std::vector<std::string> must_ask;
    const QDate first = QDate(today.date().year(), today.date().month(), 1).addMonths(-1);
    for (const QDate month : month_iter_backwards(first, ZEST_START)) {
        must_ask.push_back(image_path(month.year(), month.month()));
        // Stops one past the found months: 20 entries give 21 paths, the last being the miss. With
        // no miss the walk ends at ZEST_START.
        if (static_cast<int>(must_ask.size()) > entries.size()) {
            break;
        }
    }
    std::vector<std::string> asked;
    // Taken before the program stops, so that whatever stopping may cause isn't in the copy.
    const std::vector<testworld::RecordedRequest> requests = site.requests();
    program_.stop();
    for (const auto& request : requests) {
        if (request.path.rfind("/app/zestawienia/", 0) == 0) {
            QCOMPARE(request.method, std::string("HEAD"));
            // The key belongs to the weather API; the picture site must not be sent it.
            QVERIFY(!request.has_header("X-RapidAPI-Key"));
            QVERIFY(!request.has_header("X-RapidAPI-Host"));
            asked.push_back(request.path);
        }
    }
    if (!must_ask.empty()) {
        QCOMPARE(asked.front(), must_ask.front());  // the newest month first
    }
    const std::set<std::string> distinct(asked.begin(), asked.end());
    QCOMPARE(distinct.size(), asked.size());
    for (const std::string& path : must_ask) {
        QVERIFY2(distinct.count(path) == 1, path.c_str());
    }
    const size_t extra = asked.size() - must_ask.size();
    // Where must_ask is empty too, this says that no month was asked at all.
    if (entries.isEmpty()) {
        QCOMPARE(extra, size_t(0));  // the newest month is asked alone
    }
    QVERIFY(extra < static_cast<size_t>(kMonthProbeWindow));
    for (const std::string& path : asked) {
        // Paths of one length sort as their months: none newer than the
        // newest asked, none older than the window allows past a miss.
        QVERIFY(path <= must_ask.front());
        QVERIFY(path >= image_path(ZEST_START.year(), ZEST_START.month()));
        if (extra > 0) {
            // With 20 entries must_ask holds 21 months, so 20 back from February 2025 is June
            // 2023, the miss; the rest of the window lies behind it.
            const QDate limit =
                first.addMonths(-(static_cast<int>(must_ask.size()) - 1) - (kMonthProbeWindow - 1));
            QVERIFY2(path >= image_path(limit.year(), limit.month()), path.c_str());
        }
    }
}

void SummariesTest::no_question_past_a_known_missing_month() {
    // Every image is there but one; answers come at once, so without the
    // rule the probe would carry on to the oldest month.
    testworld::TestServer site;
    QVERIFY(site.start());
    site.set_fallback(Reply::with_status(200));
    site.script("HEAD", image_path(2024, 9), Reply::with_status(404));
    QVERIFY(program_.start(site, at(2025, 3, 20)));

    QCOMPARE(program_.app->combo_z_miesiacrok->entries(),
             QStringList({"Październik 2024", "Listopad 2024", "Grudzień 2024", "Styczeń 2025",
                          "Luty 2025"}));
    const std::vector<testworld::RecordedRequest> requests = site.requests();
    program_.stop();
    int older = 0;
    for (const auto& request : requests) {
        if (request.path.rfind("/app/zestawienia/", 0) == 0 && request.path < image_path(2024, 9)) {
            ++older;
            // Only a month that went out while September was still unanswered.
            const QDate limit = QDate(2024, 9, 1).addMonths(-(kMonthProbeWindow - 1));
            QVERIFY2(request.path >= image_path(limit.year(), limit.month()), request.path.c_str());
        }
    }
    QVERIFY(older < kMonthProbeWindow);
}

// The newest month is asked alone, so its failure settles the list before another question is
// sent. The user gets an empty list and no message box.
void SummariesTest::site_down_costs_one_failed_exchange() {
    // A proxy in front of a port where nothing listens: it takes each
    // connection and closes it at once, and counts them.
    testworld::LatencyProxy down(closed_port(), std::chrono::milliseconds(0));
    QVERIFY(down.start());
    // The weather API stays on the live server, so the proxy counts connections for the pictures
    // alone.
    start_against(QString::fromStdString(server_.host()), QString::fromStdString(down.base_url()));
    QVERIFY(program_.app);

    QCOMPARE(program_.app->combo_z_miesiacrok->entries(), QStringList{});
    QCOMPARE(program_.app->combo_z_miesiacrok->text(), QString());
    QCOMPARE(down.connection_count(), size_t(1));
    QVERIFY(program_.dialogs->messages.isEmpty());
}

void SummariesTest::connection_check_runs_while_the_months_are_probed() {
    // Both services behind one distant host, so both waits are long.
    server_.clear_script();
    server_.clear_requests();
    server_.set_fallback(Reply::with_status(200));
    testworld::LatencyProxy far(server_.port(), std::chrono::milliseconds(10));
    QVERIFY(far.start());
    start_against(QString::fromStdString(far.host()), QString::fromStdString(far.base_url()));
    QVERIFY(program_.app);
    server_.clear_script();

    QCOMPARE(program_.app->label_polaczenie->text(), QStringLiteral("Połączenie z Meteostat OK"));
    QCOMPARE(program_.app->combo_z_miesiacrok->entries().size(), 49);
    QCOMPARE(program_.app->combo_z_miesiacrok->text(), QStringLiteral("Luty 2025"));
    const auto requests = server_.requests();
    const auto is_connection_probe = [](const testworld::RecordedRequest& request) {
        return request.path == "/";
    };
    // The log keeps the order of arrival, so the position of this entry tells whether month
    // requests followed it.
    const auto probe = std::find_if(requests.begin(), requests.end(), is_connection_probe);
    QVERIFY(probe != requests.end());
    // count_if returns a signed difference type and QCOMPARE wants both sides of one type, hence
    // 1L.
    QCOMPARE(std::count_if(requests.begin(), requests.end(), is_connection_probe), 1L);
    QVERIFY(probe->has_header("X-RapidAPI-Key"));
    // Sent while the month probe was still under way, not after it.
    QVERIFY(std::any_of(probe + 1, requests.end(), [](const testworld::RecordedRequest& request) {
        return request.path.rfind("/app/zestawienia/", 0) == 0;
    }));
}

// Repeats the June 2023 gap against a real nginx, where the unpublished file itself yields the
// 404. The weather API and the pictures share the one host.
void SummariesTest::probe_over_http2() {
    if (!testworld::NginxSite::available()) {
        QSKIP("nginx is not installed");
    }
    testworld::NginxSite site;
    for (QDate month(2021, 2, 1); month <= QDate(2025, 2, 1); month = month.addMonths(1)) {
        if (month != QDate(2023, 6, 1)) {
            site.publish(image_path(month.year(), month.month()));
        }
    }
    QVERIFY(site.start());
    start_against(QString::fromStdString(site.host()), QString::fromStdString(site.base_url()));
    QVERIFY(program_.app);

    QCOMPARE(program_.app->label_polaczenie->text(), QStringLiteral("Połączenie z Meteostat OK"));
    const QStringList entries = program_.app->combo_z_miesiacrok->entries();
    QCOMPARE(entries.size(), 20);
    QCOMPARE(entries.first(), QStringLiteral("Lipiec 2023"));
    QCOMPARE(program_.app->combo_z_miesiacrok->text(), QStringLiteral("Luty 2025"));
    // Both checks went over HTTP/2; no month older than the window past June.
    const std::vector<std::string> served = site.requests();
    QVERIFY(std::count(served.begin(), served.end(), "HEAD / HTTP/2.0 200") == 1);
    QVERIFY(std::count(served.begin(), served.end(),
                       "HEAD " + image_path(2023, 6) + " HTTP/2.0 404") == 1);
    for (const std::string& line : served) {
        QVERIFY2(line.find(" HTTP/2.0 ") != std::string::npos, line.c_str());
        // "HEAD " is five characters long, so the path runs from index 5 to the next space: "HEAD
        // / HTTP/2.0 200" gives "/".
        const std::string path = line.substr(5, line.find(' ', 5) - 5);
        if (path != "/") {
            const QDate limit = QDate(2023, 6, 1).addMonths(-(kMonthProbeWindow - 1));
            QVERIFY2(path >= image_path(limit.year(), limit.month()), line.c_str());
        }
    }
}

// Puts the program's surroundings together piece by piece, because the API and the picture site
// get separate addresses here. Environment, clock and dialogs must be in place before
// start_program runs. Callers check program_.app before they use it.
void SummariesTest::start_against(const QString& api_host, const QString& site_url) {
    program_.env = std::make_unique<testworld::Environment>();
    program_.env->use_server(server_);  // the API key and the CA file
    program_.env->set("ZORVA_API_HOST", api_host);
    program_.env->set("ZORVA_SITE_URL", site_url);
    program_.clock = std::make_unique<ClockOverride>(at(2025, 3, 20));
    program_.dialogs = std::make_unique<testworld::ScriptedDialogs>();
    program_.app = testworld::start_program();
}

// Gives a program whose list holds September and October 2023, with October chosen: August isn't
// scripted and ends the walk. September answers by way of a redirect, which counts as an existing
// image. The server's script is cleared first, so a test must add its GET answers after calling
// this.
void SummariesTest::start_in_november_2023() {
    server_.clear_script();
    server_.script("HEAD", image_path(2023, 10), Reply::with_status(200));
    server_.script("HEAD", image_path(2023, 9), Reply::redirect(302, "/mirror/2023-09.png"));
    server_.script("HEAD", "/mirror/2023-09.png", Reply::with_status(200));
    QVERIFY(program_.start(server_, at(2023, 11, 10)));
    program_.app->set_tab(QStringLiteral("Raporty"));
    // The download test counts requests, and those of the start aren't its own.
    server_.clear_requests();
}

// The dialog comes before the fetch, so a cancelled one means 1 dialog and 0 requests. A wrong
// place or an unset month stops the download even earlier, at 0 and 0.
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
    QTest::newRow("no month") << "empty list" << name << 0 << 0 << "Błąd"
                              << "Wybierz miesiąc i rok." << false;
    QTest::newRow("cancelled") << "ok"
                               << "" << 1 << 0 << ""
                               << "" << false;
    QTest::newRow("404") << "404" << name << 1 << 1 << "Brak pliku"
                         << "Nie znaleziono pliku na serwerze:\nSITE/app/zestawienia/2023/10.png"
                         << false;
    QTest::newRow("500") << "500" << name << 1 << 1 << "Błąd" << fetch + "500 Błąd serwera"
                         << false;
    // A body that breaks off is reported as a failed fetch, not as a failed save.
    QTest::newRow("dropped mid-body") << "cut" << name << 1 << 1 << "Błąd" << fetch << false;
    QTest::newRow("folder is a file") << "ok"
                                      << "plik.txt/obraz.png" << 1 << 1 << "Błąd" << save << false;
    QTest::newRow("missing folder") << "ok"
                                    << "brak/obraz.png" << 1 << 1 << "Błąd" << save << false;
    QTest::newRow("gzip") << "gzip" << name << 1 << 1 << "Zestawienia"
                          << "Pobrano i zapisano:\n"
                          << true;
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
    QCOMPARE(app.combo_z_miesiacrok->text(), QStringLiteral("Październik 2023"));
    QCOMPARE(app.combo_z_miesiacrok->entries(), QStringList({"Wrzesień 2023", "Październik 2023"}));

    const std::string image = picture(300000);
    const std::string path = image_path(2023, 10);
    if (setup == QStringLiteral("Różan")) {
        app.combo_r_miasto->pick(QStringLiteral("Różan"));
        QCOMPARE(app.combo_r_miasto->text(), QStringLiteral("Różan"));
    } else if (setup == QLatin1String("empty list")) {
        app.combo_z_miesiacrok->set_entries({});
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

    // Makes "plik.txt/obraz.png" impossible to create, as a regular file stands where a folder is
    // needed. It is also the one file left after a failed download.
    QFile blocker(out_.filePath(QStringLiteral("plik.txt")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString target = answer.isEmpty() ? QString() : out_.filePath(answer);
    QFile::remove(target);
    boxes.next_file_names = QStringList{target};
    QList<bool> busy_while_open;
    boxes.on_show = [&] { busy_while_open << !app.btn_zestawienia->isEnabled(); };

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
            QVERIFY(!request.has_header("X-RapidAPI-Key"));
            gets.push_back(request);
        }
    }
    QCOMPARE(static_cast<int>(gets.size()), requests);
    if (requests > 0) {
        QCOMPARE(gets.front().path, path);
    }
    text.replace(QLatin1String("SITE"), app.settings.site_url);
    if (title.isEmpty()) {
        QVERIFY(boxes.messages.isEmpty());
    } else {
        QCOMPARE(boxes.messages.size(), 1);
        QCOMPARE(boxes.messages[0].title, title);
        QCOMPARE(boxes.messages[0].parent.data(), app.root);
        if (text.endsWith(QLatin1Char('\n'))) {
            QVERIFY2(boxes.messages[0].text.startsWith(text) &&
                         boxes.messages[0].text.size() > text.size(),
                     qPrintable(boxes.messages[0].text));
        } else if (setup == QLatin1String("500")) {
            // This row fixes just the beginning of the message, but its text has no closing
            // newline to mark it as a start.
            QVERIFY2(boxes.messages[0].text.startsWith(text), qPrintable(boxes.messages[0].text));
        } else {
            QCOMPARE(boxes.messages[0].text, text);
        }
    }
    for (bool busy : busy_while_open) {
        // The place and month checks show their box while the button is still enabled; once the
        // dialog has been opened, later boxes find it busy.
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
        // Equal bytes show that gzip was undone and the redirect followed before saving.
        QVERIFY(file.readAll().toStdString() == image);
    }
    // Hidden files are listed too, so a temporary file left behind would be counted beside
    // plik.txt.
    const QStringList left = QDir(out_.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left.size(), written ? 2 : 1);
    if (written) {
        // out_ outlives the row. Left here, obraz.png would make a later cancelled row count 2
        // files instead of 1, as such a row has no target to remove.
        QVERIFY(QFile::remove(target));
    }
}

// Half the picture, 200000 of 400000 bytes, is sent before the break, so the failure comes when
// data has already arrived; the earlier file must stay as it was all the same.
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
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("an earlier summary"));
    QCOMPARE(QDir(out_.path()).entryList({QStringLiteral("earlier*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("earlier.png")});
}

// With Qt Widgets linked, this creates the QApplication that buttons and combo boxes need.
QTEST_MAIN(SummariesTest)
#include "test_summaries.moc"
