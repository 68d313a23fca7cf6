// The program's connections to a name whose IPv6 address is broken: run by
// with_dual_stack_localhost.sh, where "localhost" is ::1 first while the
// test servers listen on 127.0.0.1 only. IPv6 refuses every connection, or,
// with a blackhole on ::1, drops it without a word. Every exchange must get
// through within a time-out far shorter than the HTTP client's own wait for
// a silent address (half a minute), and a failure must be reported as what
// it is. Last, a host whose both addresses answer (nginx on ::1 and
// 127.0.0.1).
#include <QElapsedTimer>
#include <QTest>
#include <memory>
#include <string>

#include "app_harness.h"
#include "expected_texts.h"
#include "ipv6_blackhole.h"
#include "net/host_routes.h"
#include "net/request_failure.h"
#include "net/site.h"
#include "net/timeout_session.h"
#include "net/weather_api.h"
#include "nginx_site.h"
#include "rules/clock.h"
#include "rules/date_text.h"
#include "site_paths.h"
#include "summaries/month_probe.h"
#include "summaries/summary_months.h"
#include "test_server.h"

using namespace std::chrono_literals;
using namespace zorva;
using testworld::Reply;

namespace {

constexpr double kShortTimeout = 3;

QDate newest_month() {
    const QDate today = local_now().date();
    return QDate(today.year(), today.month(), 1).addMonths(-1);
}

}  // namespace

class BrokenIpv6Test : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();

    void every_exchange_gets_through_data();
    void every_exchange_gets_through();
    void the_month_list_is_the_one_at_a_time_list_data();
    void the_month_list_is_the_one_at_a_time_list();
    void a_host_whose_both_addresses_answer_is_reached_at_the_first();
    void a_first_answer_cut_off_is_reported_data();
    void a_first_answer_cut_off_is_reported();

  private:
    // Whether ::1 drops connections to `port` (else it refuses them).
    void break_ipv6(int port, bool drop);

    testworld::TestServer far_;    // reached as "localhost"
    testworld::TestServer entry_;  // reached at 127.0.0.1, as another origin
    std::vector<std::unique_ptr<testworld::Ipv6Blackhole>> holes_;
};

void BrokenIpv6Test::initTestCase() {
    if (!testworld::localhost_has_ipv6()) {
        QSKIP("\"localhost\" has no IPv6 address: run under with_dual_stack_localhost.sh");
    }
    QVERIFY(far_.start());
    QVERIFY(entry_.start());
}

void BrokenIpv6Test::init() {
    // Each case finds its routes afresh.
    HostRoutes::instance().forget();
    holes_.clear();
    far_.clear_script();
    entry_.clear_script();
    far_.clear_requests();
}

void BrokenIpv6Test::break_ipv6(int port, bool drop) {
    if (drop) {
        holes_.push_back(std::make_unique<testworld::Ipv6Blackhole>(port));
        QVERIFY(holes_.back()->start());
    }
}

void BrokenIpv6Test::every_exchange_gets_through_data() {
    QTest::addColumn<QString>("exchange");
    QTest::addColumn<bool>("drop");
    for (const bool drop : {false, true}) {
        const char* ipv6 = drop ? "IPv6 drops" : "IPv6 refuses";
        for (const char* exchange : {"GET", "HEAD", "redirect", "weather API"}) {
            QTest::addRow("%s, %s", exchange, ipv6) << QString::fromLatin1(exchange) << drop;
        }
    }
}

void BrokenIpv6Test::every_exchange_gets_through() {
    QFETCH(QString, exchange);
    QFETCH(bool, drop);
    break_ipv6(far_.port(), drop);
    const std::string path = "/data";
    far_.script("GET", path, Reply::ok("far away"));
    far_.script("HEAD", path, Reply::with_status(200));
    far_.script("GET", "/point/daily", Reply::ok(R"({"data":[]})", "application/json"));
    entry_.script("GET", path, Reply::redirect(307, far_.url(path)));

    auto session = testworld::trusting_session();
    RequestOptions options;
    options.timeout = kShortTimeout;
    const QString far_url = testworld::address(far_, path);
    HttpResponse response;
    try {
        if (exchange == QLatin1String("GET")) {
            response = session->get(far_url, options);
        } else if (exchange == QLatin1String("HEAD")) {
            response = session->head(far_url, options);
        } else if (exchange == QLatin1String("redirect")) {
            response = session->get(QString::fromStdString(entry_.ip_url(path)), options);
        } else {
            response = day_query(*session, QString::fromStdString(far_.host()), 52.1, 21.0,
                                 QDate(2025, 1, 6));
        }
    } catch (const RequestFailure& failure) {
        QFAIL(qPrintable(failure.description()));
    }
    QCOMPARE(response.status, 200);
    // Where the exchange went, it named the host, not the address it reached.
    QCOMPARE(response.url.host(), QStringLiteral("localhost"));
    QCOMPARE(far_.request_count(), size_t(1));
    QCOMPARE(far_.requests().front().header("Host"), far_.host());
}

void BrokenIpv6Test::the_month_list_is_the_one_at_a_time_list_data() {
    QTest::addColumn<bool>("drop");
    // Every Nth month is sent on to the far origin; 0: the site is the far
    // origin itself (its connections are also opened ahead).
    QTest::addColumn<int>("redirected_every");
    for (const bool drop : {false, true}) {
        const char* ipv6 = drop ? "IPv6 drops" : "IPv6 refuses";
        QTest::addRow("the site itself, %s", ipv6) << drop << 0;
        QTest::addRow("every summary redirected, %s", ipv6) << drop << 1;
        QTest::addRow("some summaries redirected, %s", ipv6) << drop << 3;
    }
}

void BrokenIpv6Test::the_month_list_is_the_one_at_a_time_list() {
    QFETCH(bool, drop);
    QFETCH(int, redirected_every);
    break_ipv6(far_.port(), drop);
    constexpr int kPublished = 14;
    QDate month = newest_month();
    for (int i = 0; i < kPublished; ++i, month = month.addMonths(-1)) {
        const std::string path = testworld::image_path(month);
        far_.script("HEAD", path, Reply::with_status(200));
        const bool redirected = redirected_every > 0 && i % redirected_every == 0;
        entry_.script("HEAD", path,
                      redirected ? Reply::redirect(307, far_.url(path)) : Reply::with_status(200));
    }
    const QString site_url =
        QString::fromStdString(redirected_every == 0 ? far_.base_url() : entry_.ip_url(""));

    QStringList one_at_a_time;
    {
        auto session = testworld::trusting_session();
        for (const QDate asked : month_iter_backwards(newest_month(), ZEST_START)) {
            if (!zest_png_exists(*session, site_url, asked.year(), two_digits(asked.month()))) {
                break;
            }
            one_at_a_time.prepend(testworld::expected_month_entry(asked));
        }
    }
    QCOMPARE(one_at_a_time.size(), kPublished);
    HostRoutes::instance().forget();
    auto session = testworld::trusting_session();
    QCOMPARE(probe_summary_months(*session, site_url, local_now().date()), one_at_a_time);
}

// A host whose IPv6 address answers as well is reached at that address, the
// first in the resolver's order, naming the host.
void BrokenIpv6Test::a_host_whose_both_addresses_answer_is_reached_at_the_first() {
    if (!testworld::NginxSite::available()) {
        QSKIP("nginx is not installed");
    }
    testworld::NginxSite site;
    site.listen_on_ipv6_too();
    site.publish("/data", "both");
    QVERIFY(site.start());
    auto session = testworld::trusting_session();
    RequestOptions options;
    options.timeout = kShortTimeout;
    const QString url = QString::fromStdString(site.base_url()) + "/data";
    try {
        const HttpResponse response = session->get(url, options);
        QCOMPARE(response.status, 200);
        QCOMPARE(response.body, QByteArray("both"));
        QCOMPARE(response.url.host(), QStringLiteral("localhost"));
    } catch (const RequestFailure& failure) {
        QFAIL(qPrintable(failure.description()));
    }
    const std::optional<Route> route = HostRoutes::instance().route(QUrl(url));
    QVERIFY(route.has_value() && route->address.has_value());
    QCOMPARE(*route->address, QHostAddress(QHostAddress::LocalHostIPv6));
}

void BrokenIpv6Test::a_first_answer_cut_off_is_reported_data() {
    QTest::addColumn<bool>("drop");
    QTest::newRow("IPv6 refuses") << false;
    QTest::newRow("IPv6 drops") << true;
}

// The very first exchange with a host of both families, cut off in its
// body, is reported as such, not waited on until the time-out (as Qt, left
// to such a name, would: see host_routes.h).
void BrokenIpv6Test::a_first_answer_cut_off_is_reported() {
    QFETCH(bool, drop);
    break_ipv6(far_.port(), drop);
    far_.script("GET", "/cut", Reply::ok(std::string(200000, 'x')).cut(70000));
    auto session = testworld::trusting_session();
    RequestOptions options;
    options.timeout = kShortTimeout;
    QElapsedTimer clock;
    clock.start();
    try {
        session->get(testworld::address(far_, "/cut"), options);
        QFAIL("a cut-off body was taken whole");
    } catch (const RequestFailure& failure) {
        QCOMPARE(failure.kind(), RequestFailure::Kind::Connection);
        QCOMPARE(failure.description(),
                 QStringLiteral("serwer przerwał połączenie w trakcie odpowiedzi"));
    }
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
}

QTEST_GUILESS_MAIN(BrokenIpv6Test)
#include "test_broken_ipv6.moc"
