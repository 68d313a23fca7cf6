// The month probe at start: which months it finds, which it asks about, and
// how it spreads its questions over the connections.

#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <set>

#include "app/zorva_app.h"
#include "app_harness.h"
#include "expected_texts.h"
#include "ipv6_blackhole.h"
#include "latency_proxy.h"
#include "lists/read_only_combo.h"
#include "net/timeout_session.h"
#include "nginx_site.h"
#include "rules/date_text.h"
#include "site_paths.h"
#include "summaries/month_probe.h"
#include "summaries/summary_months.h"
#include "test_server.h"

using namespace zorva;
using testworld::at;
using testworld::image_path;
using testworld::Reply;

namespace {

// The start-up milestones the program logs, each with the number of
// requests the server had received by then.
struct Milestones {
    static inline const testworld::TestServer* server = nullptr;
    static inline std::vector<std::pair<QString, size_t>> seen;
    static inline QtMessageHandler passed_on = nullptr;

    static void record(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (context.category != nullptr && qstrcmp(context.category, "zorva.startup") == 0) {
            seen.emplace_back(text, server->request_count());
        } else {
            passed_on(type, context, text);
        }
    }
};

}  // namespace

class MonthProbeTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanup();
    void window_settles_like_one_at_a_time_data();
    void window_settles_like_one_at_a_time();
    void probe_at_start_data();
    void probe_at_start();
    void no_question_past_a_known_missing_month();
    void both_probes_go_out_under_the_splash();
    void site_down_costs_one_failed_exchange();
    void a_window_of_questions_is_out_at_once();
    void connection_check_runs_while_the_months_are_probed();
    void probe_over_http2();

  private:
    // At 20 March 2025, the weather API and the web site at these places.
    void start_against(const QString& api_host, const QString& site_url);

    testworld::TestServer server_;
    testworld::RunningProgram program_;
};

void MonthProbeTest::initTestCase() {
    QVERIFY(server_.start());
}

void MonthProbeTest::cleanup() {
    program_.stop();
}

void MonthProbeTest::window_settles_like_one_at_a_time_data() {
    QTest::addColumn<int>("months");
    QTest::addColumn<QList<int>>("missing");  // 0 is the newest month
    QTest::addColumn<bool>("oldest_answers_first");
    QTest::addColumn<int>("found");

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

void MonthProbeTest::window_settles_like_one_at_a_time() {
    QFETCH(int, months);
    QFETCH(QList<int>, missing);
    QFETCH(bool, oldest_answers_first);
    QFETCH(int, found);

    ProbeWindow plan(months, kMonthProbeWindow);
    std::set<int> asked;
    int known_missing = months;
    while (!plan.done()) {
        for (int month : plan.next_to_send()) {
            QVERIFY2(asked.insert(month).second, "a month asked twice");
            QVERIFY2(month < known_missing, "asked past a known missing month");
        }
        const std::set<int> flying = plan.in_flight();
        QVERIFY(!flying.empty());
        QVERIFY(*flying.rbegin() < plan.found() + kMonthProbeWindow);
        if (asked.count(0) == 1 && plan.found() == 0) {
            QCOMPARE(flying, std::set<int>{0});  // the newest month goes out alone
        }
        const int answering = oldest_answers_first ? *flying.rbegin() : *flying.begin();
        const bool exists = !missing.contains(answering);
        if (!exists) {
            known_missing = std::min(known_missing, answering);
        }
        for (int moot : plan.record(answering, exists)) {
            QVERIFY(moot > known_missing);
        }
        for (int month : plan.in_flight()) {
            QVERIFY(month < known_missing);
        }
    }
    QCOMPARE(plan.found(), found);
    QVERIFY(plan.next_to_send().empty());
    if (found < months) {
        QVERIFY(asked.count(found) == 1);
        QVERIFY(*asked.rbegin() < found + kMonthProbeWindow);
    }
}

void MonthProbeTest::probe_at_start_data() {
    QTest::addColumn<QDateTime>("today");
    QTest::addColumn<QDate>("newest");        // months with an image, from this one back...
    QTest::addColumn<QDate>("oldest");        // ...to this one; invalid: none
    QTest::addColumn<QDate>("odd_month");     // within them, a month that answers otherwise...
    QTest::addColumn<QString>("odd_answer");  // ...with "404", "500" or "silence"
    QTest::addColumn<QStringList>("entries");

    QStringList all;
    for (QDate month(2021, 2, 1); month <= QDate(2025, 2, 1); month = month.addMonths(1)) {
        all << testworld::expected_month_entry(month);
    }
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
    QTest::newRow("a month answers 500")
        << at(2025, 3, 20) << every_from << every_to << june_2023 << "500" << after_june_2023;
    QTest::newRow("a month times out")
        << at(2025, 3, 20) << every_from << every_to << june_2023 << "silence" << after_june_2023;
    QTest::newRow("previous month missing")
        << at(2025, 3, 20) << every_from << every_to << every_from << "404" << QStringList{};
    QTest::newRow("started in January")
        << at(2025, 1, 2) << QDate(2024, 12, 1) << QDate(2024, 11, 1) << QDate() << ""
        << QStringList{"Listopad 2024", "Grudzień 2024"};
    QTest::newRow("before March 2021") << at(2021, 2, 27) << QDate(2021, 2, 1) << QDate(2021, 2, 1)
                                       << QDate() << "" << QStringList{};
}

void MonthProbeTest::probe_at_start() {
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
        if (static_cast<int>(must_ask.size()) > entries.size()) {
            break;
        }
    }
    std::vector<std::string> asked;
    const std::vector<testworld::RecordedRequest> requests = site.requests();
    program_.stop();
    for (const auto& request : requests) {
        if (request.path.rfind("/app/zestawienia/", 0) == 0) {
            QCOMPARE(request.method, std::string("HEAD"));
            QVERIFY(!request.has_header("X-RapidAPI-Key"));
            QVERIFY(!request.has_header("X-RapidAPI-Host"));
            asked.push_back(request.path);
        }
    }
    if (!must_ask.empty()) {
        QCOMPARE(asked.front(), must_ask.front());  // the newest month first
    }
    // A month that answered neither 200 nor 404 in the window is asked once
    // more, alone; every other month once.
    const bool asked_again =
        odd_month.isValid() && odd_answer != QLatin1String("404") && odd_month != newest;
    if (asked_again) {
        const std::string again = image_path(odd_month.year(), odd_month.month());
        QCOMPARE(std::count(asked.begin(), asked.end(), again), std::ptrdiff_t(2));
        asked.erase(std::find(asked.begin(), asked.end(), again));
    }
    const std::set<std::string> distinct(asked.begin(), asked.end());
    QCOMPARE(distinct.size(), asked.size());
    for (const std::string& path : must_ask) {
        QVERIFY2(distinct.count(path) == 1, path.c_str());
    }
    const size_t extra = asked.size() - must_ask.size();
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
            const QDate limit =
                first.addMonths(-(static_cast<int>(must_ask.size()) - 1) - (kMonthProbeWindow - 1));
            QVERIFY2(path >= image_path(limit.year(), limit.month()), path.c_str());
        }
    }
}

void MonthProbeTest::no_question_past_a_known_missing_month() {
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

void MonthProbeTest::both_probes_go_out_under_the_splash() {
    testworld::TestServer site;
    QVERIFY(site.start());
    site.set_fallback(Reply::with_status(200));  // the API's root and every month
    QLoggingCategory::setFilterRules(QStringLiteral("zorva.startup.info=true"));
    Milestones::server = &site;
    Milestones::seen.clear();
    Milestones::passed_on = qInstallMessageHandler(Milestones::record);
    const bool started = program_.start(site, at(2025, 3, 20));
    qInstallMessageHandler(Milestones::passed_on);
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(started);
    // What a person sees is as before: the list and the status row.
    QCOMPARE(program_.app->combo_z_miesiacrok->entries().size(), 49);
    QCOMPARE(program_.app->label_polaczenie->text(), QStringLiteral("Połączenie z Meteostat OK"));

    QStringList order;
    for (const auto& [milestone, arrived] : Milestones::seen) {
        order << milestone;
    }
    // Both probes are sent before the splash's timer starts the build...
    QCOMPARE(order, QStringList({"probes sent", "build started", "collecting the month probe",
                                 "main window shown"}));
    // ...and have reached the server by the time step 7 collects the months:
    // the connection probe with the API key, the newest month without it.
    const size_t by_step_7 = Milestones::seen[2].second;
    const std::vector<testworld::RecordedRequest> requests = site.requests();
    QVERIFY2(by_step_7 >= 2, std::to_string(by_step_7).c_str());
    bool connection_probe = false;
    bool newest_month = false;
    for (size_t i = 0; i < by_step_7; ++i) {
        const testworld::RecordedRequest& request = requests[i];
        QCOMPARE(request.method, std::string("HEAD"));
        if (request.path == "/") {
            connection_probe = true;
            QVERIFY(request.has_header("X-RapidAPI-Key"));
        } else {
            newest_month = newest_month || request.path == image_path(2025, 2);
            QVERIFY(!request.has_header("X-RapidAPI-Key"));
        }
    }
    QVERIFY(connection_probe);
    QVERIFY(newest_month);
}

void MonthProbeTest::site_down_costs_one_failed_exchange() {
    // A proxy in front of a port where nothing listens: it takes each
    // connection and closes it at once, and counts them.
    testworld::LatencyProxy down(testworld::closed_port(), std::chrono::milliseconds(0));
    QVERIFY(down.start());
    start_against(QString::fromStdString(server_.host()), QString::fromStdString(down.base_url()));
    QVERIFY(program_.app);

    QCOMPARE(program_.app->combo_z_miesiacrok->entries(), QStringList{});
    QCOMPARE(program_.app->combo_z_miesiacrok->text(), QString());
    // The list says there is nothing, in one entry that cannot be picked.
    ReadOnlyCombo* list = program_.app->combo_z_miesiacrok;
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->itemText(0), QStringLiteral("brak zestawień"));
    QVERIFY(!(list->model()->flags(list->model()->index(0, 0)) & Qt::ItemIsEnabled));
    // Its button says why instead of asking for a choice.
    program_.app->set_tab(QStringLiteral("Raporty"));
    QTest::mouseClick(program_.app->btn_zestawienia, Qt::LeftButton);
    QCOMPARE(program_.dialogs->messages.size(), 1);
    QCOMPARE(program_.dialogs->messages.first().text,
             QStringLiteral("Brak opublikowanych zestawień — serwis jest niedostępny lub nie ma "
                            "jeszcze żadnego miesiąca."));
    program_.dialogs->messages.clear();
    // Each pool of connections tried the site; the newest month's question
    // and the connections opened ahead failed together (on a busy machine
    // the client may try one more of those before it hears of the first
    // failure, never more than it was asked to open: six to a host in each
    // pool), no month was asked on a connection of its own, and nothing is
    // tried again later.
    // Where "localhost" also has an IPv6 address, the program first races a
    // connection to each address to choose one (see host_routes.h).
    const size_t opened_ahead =
        size_t(TimeoutSession::kConnectionPools) * 6 + (testworld::localhost_has_ipv6() ? 1 : 0);
    QTRY_VERIFY(down.connection_count() >= size_t(TimeoutSession::kConnectionPools));
    QTest::qWait(500);
    const size_t tried = down.connection_count();
    QVERIFY2(tried <= opened_ahead, qPrintable(QString::number(tried)));
    QTest::qWait(500);
    QCOMPARE(down.connection_count(), tried);
    QVERIFY(program_.dialogs->messages.isEmpty());
}

void MonthProbeTest::a_window_of_questions_is_out_at_once() {
    // Every answer takes a while, so questions sent together are answered
    // together, each on a connection of its own.
    testworld::TestServer site;
    QVERIFY(site.start());
    site.set_fallback(Reply::with_status(200).delayed(std::chrono::milliseconds(150)));
    QVERIFY(program_.start(site, at(2025, 3, 20)));
    QCOMPARE(program_.app->combo_z_miesiacrok->entries().size(), 49);

    // More than the six connections one pool keeps to a host carried the
    // questions; besides them only the connection check's own.
    const size_t connections = site.connection_count();
    QVERIFY2(connections > 6 + 1, std::to_string(connections).c_str());
    QVERIFY2(connections <= size_t(6 * TimeoutSession::kConnectionPools + 1),
             std::to_string(connections).c_str());
}

void MonthProbeTest::connection_check_runs_while_the_months_are_probed() {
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
    const auto probe = std::find_if(requests.begin(), requests.end(), is_connection_probe);
    QVERIFY(probe != requests.end());
    QCOMPARE(std::count_if(requests.begin(), requests.end(), is_connection_probe), 1L);
    QVERIFY(probe->has_header("X-RapidAPI-Key"));
    // Sent while the month probe was still under way, not after it.
    QVERIFY(std::any_of(probe + 1, requests.end(), [](const testworld::RecordedRequest& request) {
        return request.path.rfind("/app/zestawienia/", 0) == 0;
    }));
}

void MonthProbeTest::probe_over_http2() {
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
    // At its IPv4 address: a name with addresses of both families is reached
    // over HTTP/1.1 (see host_routes.h), and "localhost" has both on many
    // machines.
    const QString host = QStringLiteral("127.0.0.1:%1").arg(site.port());
    start_against(host, QStringLiteral("https://") + host);
    QVERIFY(program_.app);

    QCOMPARE(program_.app->label_polaczenie->text(), QStringLiteral("Połączenie z Meteostat OK"));
    const QStringList entries = program_.app->combo_z_miesiacrok->entries();
    QCOMPARE(entries.size(), 20);
    QCOMPARE(entries.first(), QStringLiteral("Lipiec 2023"));
    QCOMPARE(program_.app->combo_z_miesiacrok->text(), QStringLiteral("Luty 2025"));
    // Both checks went over HTTP/2. After the newest month every other one
    // went out at once, over the one connection, with no window to wait
    // for: each month was asked once, and months older than June too.
    const std::vector<std::string> served = site.requests();
    QVERIFY(std::count(served.begin(), served.end(), "HEAD / HTTP/2.0 200") == 1);
    QVERIFY(std::count(served.begin(), served.end(),
                       "HEAD " + image_path(2023, 6) + " HTTP/2.0 404") == 1);
    std::set<std::string> asked;
    for (const std::string& line : served) {
        QVERIFY2(line.find(" HTTP/2.0 ") != std::string::npos, line.c_str());
        const std::string path = line.substr(5, line.find(' ', 5) - 5);
        if (path != "/") {
            QVERIFY2(asked.insert(path).second, line.c_str());
        }
    }
    // Beyond any window past June: only asking at once gets there.
    const QDate past_window = QDate(2023, 6, 1).addMonths(-kMonthProbeWindow);
    QVERIFY(*asked.begin() < image_path(past_window.year(), past_window.month()));
}

void MonthProbeTest::start_against(const QString& api_host, const QString& site_url) {
    program_.start_with(
        [&](testworld::Environment& env) {
            env.use_server(server_);  // the API key and the CA file
            env.set("ZORVA_API_HOST", api_host);
            env.set("ZORVA_SITE_URL", site_url);
        },
        at(2025, 3, 20));
}

QTEST_MAIN(MonthProbeTest)
#include "test_month_probe.moc"
