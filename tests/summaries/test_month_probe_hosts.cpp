// The month probe against hosts that answer a burst of questions otherwise
// than a lone one: a host that throttles bursts, and one that sends the
// summaries to another origin, as to a CDN. Either way the months found are
// those that asking one at a time finds.

#include <QTest>
#include <set>

#include "app/zorva_app.h"
#include "app_harness.h"
#include "expected_texts.h"
#include "latency_proxy.h"
#include "lists/read_only_combo.h"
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

// The months that asking one at a time, each after the previous one has
// answered, finds at `site_url` from `newest` back: the labels, oldest first.
QStringList found_one_at_a_time(const QString& site_url, QDate newest) {
    const auto session = testworld::trusting_session();
    QStringList found;
    for (const QDate month : month_iter_backwards(newest, ZEST_START)) {
        if (!zest_png_exists(*session, site_url, month.year(), two_digits(month.month()))) {
            break;
        }
        found.prepend(testworld::expected_month_entry(month));
    }
    return found;
}

}  // namespace

class MonthProbeHostsTest : public QObject {
    Q_OBJECT
  private slots:
    void cleanup();
    void a_throttling_site_gives_the_months_of_a_patient_one_data();
    void a_throttling_site_gives_the_months_of_a_patient_one();
    void redirected_months_are_found_as_one_at_a_time_finds_them_data();
    void redirected_months_are_found_as_one_at_a_time_finds_them();
    void a_newest_month_sent_on_to_a_failing_origin_is_asked_twice_at_most_data();
    void a_newest_month_sent_on_to_a_failing_origin_is_asked_twice_at_most();

  private:
    testworld::RunningProgram program_;
};

void MonthProbeHostsTest::cleanup() {
    program_.stop();
}

void MonthProbeHostsTest::a_throttling_site_gives_the_months_of_a_patient_one_data() {
    QTest::addColumn<int>("over_limit");  // the status of a request past the limit
    QTest::addColumn<int>("missing");     // months back from the newest; -1: none
    QTest::newRow("503 past four at once") << 503 << -1;
    QTest::newRow("429 past four at once") << 429 << -1;
    QTest::newRow("503 past four at once, a gap") << 503 << 30;
}

void MonthProbeHostsTest::a_throttling_site_gives_the_months_of_a_patient_one() {
    QFETCH(int, over_limit);
    QFETCH(int, missing);
    // Asked one at a time, every month answers as scripted; asked in a burst,
    // most of the window is refused.
    testworld::TestServer site;
    QVERIFY(site.start());
    site.set_fallback(Reply::with_status(200).delayed(std::chrono::milliseconds(40)));
    const QDate newest(2025, 2, 1);
    if (missing >= 0) {
        site.script("HEAD", image_path(newest.addMonths(-missing)),
                    Reply::with_status(404).delayed(std::chrono::milliseconds(40)));
    }
    site.set_concurrency_limit(4, Reply::with_status(over_limit));
    QVERIFY(program_.start(site, at(2025, 3, 20)));

    QStringList patient;
    const int found = missing >= 0 ? missing : 49;
    for (int back = found - 1; back >= 0; --back) {
        patient << testworld::expected_month_entry(newest.addMonths(-back));
    }
    QCOMPARE(program_.app->combo_z_miesiacrok->entries(), patient);
    int asked = 0;
    for (const auto& request : site.requests()) {
        asked += request.path.rfind("/app/zestawienia/", 0) == 0 ? 1 : 0;
    }
    // The burst really was throttled: more questions than months.
    QVERIFY2(asked > found + 1, std::to_string(asked).c_str());
}

void MonthProbeHostsTest::redirected_months_are_found_as_one_at_a_time_finds_them_data() {
    QTest::addColumn<int>("status");      // of the site's redirects
    QTest::addColumn<int>("every");       // every this many months from the newest is redirected
    QTest::addColumn<int>("missing");     // months back from the newest; -1: none
    QTest::addColumn<bool>("http2");      // whether the other origin speaks HTTP/2
    QTest::addColumn<int>("one_way_ms");  // how far the site and the other origin are
    QTest::addColumn<int>("starts");      // of the program
    QTest::newRow("302, every month") << 302 << 1 << -1 << false << 0 << 4;
    QTest::newRow("307, every month") << 307 << 1 << -1 << false << 0 << 4;
    QTest::newRow("302, every third month") << 302 << 3 << -1 << false << 0 << 4;
    QTest::newRow("302, every month, a gap") << 302 << 1 << 20 << false << 0 << 2;
    QTest::newRow("302, every other month, a gap on the site") << 302 << 2 << 21 << false << 0 << 2;
    QTest::newRow("302, every month, far away") << 302 << 1 << -1 << false << 25 << 3;
    QTest::newRow("307, every third month, far away") << 307 << 3 << -1 << false << 25 << 2;
    QTest::newRow("302, every month, HTTP/2") << 302 << 1 << -1 << true << 0 << 4;
    QTest::newRow("302, every month, HTTP/2, far away") << 302 << 1 << -1 << true << 25 << 3;
}

void MonthProbeHostsTest::redirected_months_are_found_as_one_at_a_time_finds_them() {
    QFETCH(int, status);
    QFETCH(int, every);
    QFETCH(int, missing);
    QFETCH(bool, http2);
    QFETCH(int, one_way_ms);
    QFETCH(int, starts);
    if (http2 && !testworld::NginxSite::available()) {
        QSKIP("nginx is not installed");
    }
    // The site sends the summaries it redirects to another origin, as to a
    // CDN, which answers them; the others it answers itself.
    testworld::TestServer site;
    testworld::TestServer cdn;
    testworld::NginxSite cdn_over_http2;
    QVERIFY(site.start());
    QVERIFY(cdn.start());
    const QDate newest(2025, 2, 1);
    std::vector<std::string> redirected;
    for (int back = 0; back < 49; ++back) {
        const std::string path = image_path(newest.addMonths(-back));
        const Reply answer = Reply::with_status(back == missing ? 404 : 200);
        if (back % every == 0) {
            redirected.push_back(path);
            cdn.script("HEAD", path, answer);
            if (back != missing) {
                cdn_over_http2.publish(path);
            }
        } else {
            site.script("HEAD", path, answer);
        }
    }
    QVERIFY(!http2 || cdn_over_http2.start());
    const auto one_way = std::chrono::milliseconds(one_way_ms);
    testworld::LatencyProxy site_far(site.port(), one_way);
    testworld::LatencyProxy cdn_far(http2 ? cdn_over_http2.port() : cdn.port(), one_way);
    QVERIFY(site_far.start());
    QVERIFY(cdn_far.start());
    const std::string site_url = site_far.base_url();
    for (const std::string& path : redirected) {
        site.script("HEAD", path, Reply::redirect(status, cdn_far.base_url() + path));
    }
    const QStringList expected = found_one_at_a_time(QString::fromStdString(site_url), newest);
    QCOMPARE(expected.size(), missing >= 0 ? missing : 49);

    for (int start = 0; start < starts; ++start) {
        site.clear_requests();
        cdn.clear_requests();
        QVERIFY(program_.start_with(
            [&](testworld::Environment& env) {
                env.use_server(site);
                env.set("ZORVA_SITE_URL", QString::fromStdString(site_url));
            },
            at(2025, 3, 20)));
        QCOMPARE(program_.app->combo_z_miesiacrok->entries(), expected);
        const std::vector<testworld::RecordedRequest> asked = site.requests();
        const std::vector<testworld::RecordedRequest> followed = cdn.requests();
        program_.stop();
        // Every month had its answer the first time it was asked: none was
        // asked again, and no redirect was followed twice.
        std::set<std::string> months;
        for (const auto& request : asked) {
            if (request.path.rfind("/app/zestawienia/", 0) == 0) {
                QVERIFY2(months.insert(request.path).second, request.path.c_str());
            }
        }
        std::set<std::string> hops;
        for (const auto& request : followed) {
            QCOMPARE(request.method, std::string("HEAD"));
            QVERIFY2(months.count(request.path) == 1, request.path.c_str());
            QVERIFY2(hops.insert(request.path).second, request.path.c_str());
        }
    }
}

void MonthProbeHostsTest::a_newest_month_sent_on_to_a_failing_origin_is_asked_twice_at_most_data() {
    QTest::addColumn<int>("status");  // the other origin's answer
    QTest::newRow("403, as a storage service says of a missing object") << 403;
    QTest::newRow("503") << 503;
}

void MonthProbeHostsTest::a_newest_month_sent_on_to_a_failing_origin_is_asked_twice_at_most() {
    QFETCH(int, status);
    testworld::TestServer site;
    testworld::TestServer cdn;
    QVERIFY(site.start());
    QVERIFY(cdn.start());
    const QDate newest(2025, 2, 1);
    for (int back = 0; back < 49; ++back) {
        site.script("HEAD", image_path(newest.addMonths(-back)), Reply::with_status(200));
    }
    site.script("HEAD", image_path(newest), Reply::redirect(307, cdn.url(image_path(newest))));
    cdn.script("HEAD", image_path(newest), Reply::with_status(status));
    const QString site_url = QString::fromStdString(site.base_url());
    QCOMPARE(found_one_at_a_time(site_url, newest), QStringList{});
    site.clear_requests();

    // The redirect opens the window once; asked again alone, the newest
    // month stays alone and its answer settles it.
    const auto session = testworld::trusting_session();
    QCOMPARE(probe_summary_months(*session, site_url, QDate(2025, 3, 20)), QStringList{});
    size_t newest_asked = 0;
    for (const auto& request : site.requests()) {
        newest_asked += request.path == image_path(newest) ? 1 : 0;
    }
    QVERIFY2(newest_asked >= 1 && newest_asked <= 2, qPrintable(QString::number(newest_asked)));
}

QTEST_MAIN(MonthProbeHostsTest)
#include "test_month_probe_hosts.moc"
