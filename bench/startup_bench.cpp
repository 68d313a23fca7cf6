// Times the start-up month probe and the whole start, from ZorvaApp
// construction (and from process start) to the main window shown, and from
// process start to the first request's arrival at the site, with 36 and
// 70 monthly summaries published, at 0 ms and 50 ms round trip, over HTTP/1.1
// (the test server) and HTTP/2 (nginx, when installed). Each is printed beside
// the same HEADs sent one after another on one connection, measured in the
// same run. Two more rows of each kind redirect every summary to another
// origin, over HTTP/1.1 and HTTP/2, as a CDN does. A second table sends the 70 HEADs with other
// windows and pools of connections, with and without HTTP/1.1 pipelining, straight through Qt.
//
//   build/bench/startup_bench
//   build/bench/startup_bench --quick   (70 months at 50 ms and the CA file rows only)
//   build/bench/startup_bench --start   (the child: one start, prints its times)
//   tests/support/with_dual_stack_localhost.sh build/bench/startup_bench --links
//                                       (the links table alone: redirects, broken IPv6)

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMainWindow>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/zorva_app.h"
#include "app_harness.h"
#include "ipv6_blackhole.h"
#include "latency_proxy.h"
#include "net/site.h"
#include "net/timeout_session.h"
#include "nginx_site.h"
#include "rules/clock.h"
#include "site_paths.h"
#include "summaries/month_probe.h"
#include "summaries/summary_months.h"
#include "test_server.h"

using namespace zorva;
using namespace std::chrono_literals;
using testworld::image_path;

namespace {

constexpr int kRepeats = 3;
// The CA file's cost is a few milliseconds at most against a start of a quarter
// second that varies by tens: its rows take more starts, taken in turn.
constexpr int kCaRepeats = 11;
constexpr auto kFarOneWay = 25ms;  // a server elsewhere in Europe: 50 ms round trip

// ---- the child: one start of the program ---------------------------------

class ShownWatch : public QObject {
  public:
    explicit ShownWatch(QElapsedTimer& clock) : clock_(clock) {}
    qint64 shown_after_ms = -1;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show && shown_after_ms < 0) {
            shown_after_ms = clock_.elapsed();
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        }
        return false;
    }

  private:
    QElapsedTimer& clock_;
};

int start_once() {
    QElapsedTimer clock;
    clock.start();
    ZorvaApp app;
    ShownWatch watch(clock);
    app.root->installEventFilter(&watch);
    app.run();
    std::printf("%lld\n", static_cast<long long>(watch.shown_after_ms));
    return watch.shown_after_ms >= 0 ? 0 : 1;
}

// ---- the worlds -----------------------------------------------------------

QDate newest_month() {
    const QDate today = local_now().date();
    return QDate(today.year(), today.month(), 1).addMonths(-1);
}

int months_to_zest_start() {
    int count = 0;
    for ([[maybe_unused]] const QDate month : month_iter_backwards(newest_month(), ZEST_START)) {
        ++count;
    }
    return count;
}

// A site with `published` months from the newest back, and the weather
// API's root, on one host.
struct Site {
    std::string protocol;
    int published = 0;
    int port = 0;
    std::unique_ptr<testworld::TestServer> plain;
    std::unique_ptr<testworld::NginxSite> nginx;
    // Where the site redirects its summaries, as a CDN does, if it does.
    std::unique_ptr<testworld::TestServer> cdn_plain;
    std::unique_ptr<testworld::NginxSite> cdn_nginx;
    std::unique_ptr<testworld::LatencyProxy> cdn_proxy;
};

// The newest `published` months' summaries, on either kind of server.
void publish(testworld::TestServer& server, int published) {
    QDate month = newest_month();
    for (int i = 0; i < published; ++i, month = month.addMonths(-1)) {
        server.script("HEAD", image_path(month), testworld::Reply::with_status(200));
    }
}

void publish(testworld::NginxSite& server, int published) {
    QDate month = newest_month();
    for (int i = 0; i < published; ++i, month = month.addMonths(-1)) {
        server.publish(image_path(month), std::string(2048, 'p'));
    }
}

// Starts `published` months' summaries on nginx (HTTP/2) or the test server,
// whichever `http2` asks for, kept in `nginx` or `server`. Returns its port,
// or 0 when it could not start. The test server also answers the API's root.
int start_summaries(int published, bool http2, std::unique_ptr<testworld::TestServer>& server,
                    std::unique_ptr<testworld::NginxSite>& nginx) {
    if (http2) {
        if (!testworld::NginxSite::available()) {
            return 0;
        }
        nginx = std::make_unique<testworld::NginxSite>();
        publish(*nginx, published);
        return nginx->start() ? nginx->port() : 0;
    }
    server = std::make_unique<testworld::TestServer>();
    if (!server->start()) {
        return 0;
    }
    server->script("HEAD", "/", testworld::Reply::with_status(200));
    publish(*server, published);
    return server->port();
}

std::unique_ptr<Site> http1_site(int published) {
    auto site = std::make_unique<Site>();
    site->protocol = "HTTP/1.1";
    site->published = published;
    site->plain = std::make_unique<testworld::TestServer>();
    if (!site->plain->start()) {
        return nullptr;
    }
    site->plain->script("HEAD", "/", testworld::Reply::with_status(200));
    publish(*site->plain, published);
    site->port = site->plain->port();
    return site;
}

std::unique_ptr<Site> http2_site(int published) {
    if (!testworld::NginxSite::available()) {
        return nullptr;
    }
    auto site = std::make_unique<Site>();
    site->protocol = "HTTP/2";
    site->published = published;
    site->nginx = std::make_unique<testworld::NginxSite>();
    publish(*site->nginx, published);
    if (!site->nginx->start()) {
        return nullptr;
    }
    site->port = site->nginx->port();
    return site;
}

// An HTTP/1.1 site that answers every month's HEAD with a 302 to another
// origin (HTTP/1.1 or HTTP/2), which has `published` months; that origin is
// `one_way` away.
std::unique_ptr<Site> redirecting_site(int published, bool cdn_http2,
                                       std::chrono::milliseconds one_way) {
    auto site = std::make_unique<Site>();
    site->protocol = cdn_http2 ? "302>h2" : "302>1.1";
    site->published = published;
    const int cdn_port = start_summaries(published, cdn_http2, site->cdn_plain, site->cdn_nginx);
    if (cdn_port == 0) {
        return nullptr;
    }
    std::string cdn_url = "https://localhost:" + std::to_string(cdn_port);
    if (one_way.count() > 0) {
        site->cdn_proxy = std::make_unique<testworld::LatencyProxy>(cdn_port, one_way);
        site->cdn_proxy->start();
        cdn_url = site->cdn_proxy->base_url();
    }
    site->plain = std::make_unique<testworld::TestServer>();
    if (!site->plain->start()) {
        return nullptr;
    }
    site->plain->script("HEAD", "/", testworld::Reply::with_status(200));
    for (const QDate month : month_iter_backwards(newest_month(), ZEST_START)) {
        const std::string path = image_path(month);
        site->plain->script("HEAD", path, testworld::Reply::redirect(302, cdn_url + path));
    }
    site->port = site->plain->port();
    return site;
}

// The site as the program sees it: at once, or behind a proxy that adds the
// round trip.
struct Route {
    std::unique_ptr<testworld::LatencyProxy> proxy;
    QString host;
};

Route route_to(const Site& site, std::chrono::milliseconds one_way) {
    Route route;
    if (one_way.count() == 0) {
        route.host = QStringLiteral("localhost:%1").arg(site.port);
        return route;
    }
    route.proxy = std::make_unique<testworld::LatencyProxy>(site.port, one_way);
    route.proxy->start();
    route.host = QString::fromStdString(route.proxy->host());
    return route;
}

QString ca_path() {
    return QString::fromStdString(testworld::shared_test_certificate().ca_path);
}

// ---- the measurements -----------------------------------------------------

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The months asked one after another on one connection, as the program
// used to do it.
double sequential_probe_ms(const QString& site_url) {
    auto session = testworld::trusting_session();
    QElapsedTimer clock;
    clock.start();
    for (const QDate month : month_iter_backwards(newest_month(), ZEST_START)) {
        const QString month2 = QStringLiteral("%1").arg(month.month(), 2, 10, QLatin1Char('0'));
        if (!zest_png_exists(*session, site_url, month.year(), month2)) {
            break;
        }
    }
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

double program_probe_ms(const QString& site_url, int expected) {
    auto session = testworld::trusting_session();
    QElapsedTimer clock;
    clock.start();
    const QStringList found =
        probe_summary_months(*session, site_url, local_now().date().addDays(0));
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    if (found.size() != expected) {
        std::fprintf(stderr, "probe found %lld months, expected %d\n",
                     static_cast<long long>(found.size()), expected);
    }
    return ms;
}

// The same window rule driven straight through Qt, to try windows and
// pipelining that the program's session does not offer.
// Each pool is a client of its own, with its own connections; month i goes
// through pool i % pools.
double raw_probe_ms(const QString& site_url, int window, bool pipelining, bool http2, int pools) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(QSslCertificate::fromPath(ca_path()));
    std::vector<std::unique_ptr<QNetworkAccessManager>> managers;
    for (int i = 0; i < pools; ++i) {
        managers.push_back(std::make_unique<QNetworkAccessManager>());
    }
    std::vector<QDate> months;
    for (const QDate month : month_iter_backwards(newest_month(), ZEST_START)) {
        months.push_back(month);
    }
    ProbeWindow plan(static_cast<int>(months.size()), window);
    std::map<int, QNetworkReply*> flying;
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    std::function<void()> send_more = [&] {
        for (int index : plan.next_to_send()) {
            const QDate month = months[static_cast<size_t>(index)];
            QNetworkRequest request(QUrl(summary_image_url(
                site_url, month.year(),
                QStringLiteral("%1").arg(month.month(), 2, 10, QLatin1Char('0')))));
            request.setSslConfiguration(tls);
            request.setAttribute(QNetworkRequest::HttpPipeliningAllowedAttribute, pipelining);
            request.setAttribute(QNetworkRequest::Http2AllowedAttribute, http2);
            QNetworkReply* reply = managers[static_cast<size_t>(index % pools)]->head(request);
            flying[index] = reply;
            QObject::connect(reply, &QNetworkReply::finished, &loop, [&, index, reply] {
                const int status =
                    reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                flying.erase(index);
                reply->deleteLater();
                for (int moot : plan.record(index, status == 200)) {
                    QNetworkReply* dropped = flying[moot];
                    flying.erase(moot);
                    dropped->disconnect();
                    dropped->abort();
                    dropped->deleteLater();
                }
                if (plan.done()) {
                    loop.quit();
                } else {
                    send_more();
                }
            });
        }
    };
    send_more();
    if (!plan.done()) {
        loop.exec();
    }
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

struct StartTimes {
    double constructed_ms = -1;    // ZorvaApp construction to window shown
    double process_ms = -1;        // process start to window shown
    double first_request_ms = -1;  // process start to the first request at `server`
};

// `server`, when given, is where the site's and the API's requests arrive.
StartTimes start_ms(const QString& api_host, const QString& site_url, bool with_ca,
                    testworld::TestServer* server = nullptr) {
    QTemporaryDir config;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("ZORVA_API_KEY"), testworld::test_api_key());
    env.insert(QStringLiteral("ZORVA_API_HOST"), api_host);
    env.insert(QStringLiteral("ZORVA_SITE_URL"), site_url);
    if (with_ca) {
        env.insert(QStringLiteral("ZORVA_CA_FILE"), ca_path());
    } else {
        env.remove(QStringLiteral("ZORVA_CA_FILE"));
    }
    QProcess child;
    child.setProcessEnvironment(env);
    if (server != nullptr) {
        server->clear_requests();
    }
    QElapsedTimer clock;
    clock.start();
    const auto launched = std::chrono::steady_clock::now();
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--start")});
    StartTimes times;
    if (child.waitForReadyRead(60000)) {
        times.process_ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        times.constructed_ms = child.readLine().trimmed().toDouble();
    }
    child.waitForFinished(10000);
    if (server != nullptr && server->request_count() > 0) {
        auto first = server->requests().front().arrived;
        for (const auto& request : server->requests()) {
            first = std::min(first, request.arrived);
        }
        times.first_request_ms =
            std::chrono::duration<double, std::milli>(first - launched).count();
    }
    return times;
}

StartTimes median_start(const QString& api_host, const QString& site_url, bool with_ca,
                        testworld::TestServer* server = nullptr) {
    std::vector<double> constructed;
    std::vector<double> process;
    std::vector<double> first_request;
    for (int i = 0; i < kRepeats; ++i) {
        const StartTimes times = start_ms(api_host, site_url, with_ca, server);
        constructed.push_back(times.constructed_ms);
        process.push_back(times.process_ms);
        first_request.push_back(times.first_request_ms);
    }
    return {median(constructed), median(process), median(first_request)};
}

template <typename Measure>
double median_of(Measure measure) {
    std::vector<double> values;
    for (int i = 0; i < kRepeats; ++i) {
        values.push_back(measure());
    }
    return median(values);
}

void measure_site(const Site& site, std::chrono::milliseconds one_way) {
    const Route route = route_to(site, one_way);
    const QString site_url = QStringLiteral("https://") + route.host;
    const double rtt = 2.0 * static_cast<double>(one_way.count());
    const int expected = std::min(site.published, months_to_zest_start());

    const double sequential = median_of([&] { return sequential_probe_ms(site_url); });
    const double probe = median_of([&] { return program_probe_ms(site_url, expected); });
    const StartTimes start = median_start(route.host, site_url, true, site.plain.get());
    // The round trips the start took beyond half a second.
    const double trips = rtt > 0 ? (start.constructed_ms - 500.0) / rtt : 0.0;
    std::printf("%-8s %3d %4.0f ms | %8.0f %8.0f %6.2f | %8.0f %8.0f %9.0f %8.0f %6.2f\n",
                site.protocol.c_str(), site.published, rtt, sequential, probe, probe / sequential,
                start.constructed_ms, start.process_ms, start.first_request_ms, trips,
                start.constructed_ms / sequential);
    std::fflush(stdout);
}

void measure_windows(const Site& site, bool http2) {
    const Route route = route_to(site, kFarOneWay);
    const QString site_url = QStringLiteral("https://") + route.host;
    const double sequential = median_of([&] { return sequential_probe_ms(site_url); });
    std::printf("%-8s sequential on one connection: %6.0f ms\n", site.protocol.c_str(), sequential);
    for (int pools : {1, 2, 3}) {
        for (int window : {1, 6, 8, 12, 18, 24}) {
            // Pipelining is tried with one pool; it never changed a thing.
            const std::vector<bool> pipelinings =
                http2 || pools > 1 ? std::vector<bool>{false} : std::vector<bool>{false, true};
            for (bool pipelining : pipelinings) {
                const double ms = median_of(
                    [&] { return raw_probe_ms(site_url, window, pipelining, http2, pools); });
                std::printf(
                    "%-8s pools %d  window %2d  pipelining %-3s  %6.0f ms  %5.2f of sequential\n",
                    site.protocol.c_str(), pools, window, pipelining ? "on" : "off", ms,
                    ms / sequential);
                std::fflush(stdout);
            }
        }
    }
}

// ---- links: redirects and broken IPv6 addresses ---------------------------

// How the program reaches a server 50 ms away: by its IPv4 address, or by
// "localhost", which resolves to ::1 first (under
// with_dual_stack_localhost.sh), where the server listens too (answers), or
// does not (refused), or, with a blackhole on ::1, drops connections silently.
enum class Ipv6 { None, Answers, Refused, Dropped };

struct FarServer {
    std::unique_ptr<testworld::TestServer> server;
    std::unique_ptr<testworld::NginxSite> nginx;
    std::unique_ptr<testworld::LatencyProxy> proxy;
    std::unique_ptr<testworld::Ipv6Blackhole> hole;
    std::string host;  // as the program names it, with the port
};

bool place(FarServer& far, int port, Ipv6 ipv6) {
    far.proxy = std::make_unique<testworld::LatencyProxy>(port, kFarOneWay);
    if (!far.proxy->start(ipv6 == Ipv6::Answers)) {
        return false;
    }
    const std::string proxy_port = std::to_string(far.proxy->port());
    far.host = (ipv6 == Ipv6::None ? "127.0.0.1:" : "localhost:") + proxy_port;
    if (ipv6 == Ipv6::Dropped) {
        far.hole = std::make_unique<testworld::Ipv6Blackhole>(far.proxy->port());
        return far.hole->start();
    }
    return true;
}

// The summaries' origin: `published` months, on the test server or nginx.
std::unique_ptr<FarServer> summaries_origin(bool http2, Ipv6 ipv6) {
    auto far = std::make_unique<FarServer>();
    const int port = start_summaries(70, http2, far->server, far->nginx);
    return port != 0 && place(*far, port, ipv6) ? std::move(far) : nullptr;
}

// A site whose every summary is a 307 to `target`.
std::unique_ptr<FarServer> redirecting_origin(const FarServer& target, Ipv6 ipv6) {
    auto far = std::make_unique<FarServer>();
    far->server = std::make_unique<testworld::TestServer>();
    if (!far->server->start()) {
        return nullptr;
    }
    far->server->script("HEAD", "/", testworld::Reply::with_status(200));
    for (const QDate month : month_iter_backwards(newest_month(), ZEST_START)) {
        const std::string path = image_path(month);
        far->server->script("HEAD", path,
                            testworld::Reply::redirect(307, "https://" + target.host + path));
    }
    return place(*far, far->server->port(), ipv6) ? std::move(far) : nullptr;
}

struct LinkTimes {
    double median_ms = -1;
    double worst_ms = -1;
};

constexpr int kLinkRepeats = 5;

// Process start to the main window, over several starts; the worst start
// shows a stall that the median hides.
LinkTimes link_start(const FarServer& site) {
    const QString host = QString::fromStdString(site.host);
    std::vector<double> process;
    for (int i = 0; i < kLinkRepeats; ++i) {
        process.push_back(start_ms(host, QStringLiteral("https://") + host, true).process_ms);
    }
    return {median(process), *std::max_element(process.begin(), process.end())};
}

void measure_links() {
    std::printf(
        "\nLinks: 70 months at 50 ms round trip, process start to main window "
        "(ms, %d starts)\n",
        kLinkRepeats);
    if (!testworld::localhost_has_ipv6()) {
        std::printf(
            "(skipped: \"localhost\" has no IPv6 address here; run under "
            "tests/support/with_dual_stack_localhost.sh)\n");
        return;
    }
    std::printf("%-34s %8s %8s %7s\n", "link", "median", "worst", "ratio");
    double http1_plain = 0;  // the HTTP/1.1 site at its IPv4 address
    for (const bool http2 : {false, true}) {
        if (http2 && !testworld::NginxSite::available()) {
            continue;
        }
        const char* protocol = http2 ? "HTTP/2" : "HTTP/1.1";
        double plain = 0;
        for (const Ipv6 ipv6 : {Ipv6::None, Ipv6::Answers, Ipv6::Refused, Ipv6::Dropped}) {
            const auto site = summaries_origin(http2, ipv6);
            if (!site) {
                continue;
            }
            const LinkTimes times = link_start(*site);
            plain = ipv6 == Ipv6::None ? times.median_ms : plain;
            http1_plain = ipv6 == Ipv6::None && !http2 ? times.median_ms : http1_plain;
            const char* label = ipv6 == Ipv6::None      ? "by IPv4 address"
                                : ipv6 == Ipv6::Answers ? "IPv6 answers too"
                                : ipv6 == Ipv6::Refused ? "IPv6 refused"
                                                        : "IPv6 dropped";
            std::printf("%-8s site, %-24s %8.0f %8.0f %7.2f\n", protocol, label, times.median_ms,
                        times.worst_ms, times.median_ms / plain);
            std::fflush(stdout);
        }
    }
    // Every summary sent on to another origin, which may have the broken IPv6.
    for (const Ipv6 ipv6 : {Ipv6::None, Ipv6::Refused, Ipv6::Dropped}) {
        const auto target = summaries_origin(false, ipv6);
        const auto site = target ? redirecting_origin(*target, Ipv6::None) : nullptr;
        if (!site || http1_plain == 0) {
            continue;
        }
        const LinkTimes times = link_start(*site);
        const char* label = ipv6 == Ipv6::None      ? "307, other origin by IPv4"
                            : ipv6 == Ipv6::Refused ? "307, other origin IPv6 refused"
                                                    : "307, other origin IPv6 dropped";
        std::printf("HTTP/1.1 %-25s %8.0f %8.0f %7.2f\n", label, times.median_ms, times.worst_ms,
                    times.median_ms / http1_plain);
        std::fflush(stdout);
    }
    std::printf("(ratio: against the same protocol by IPv4 address, without a redirect)\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--start") {
        return start_once();
    }
    const bool quick = argc > 1 && std::string(argv[1]) == "--quick";
    QCoreApplication application(argc, argv);
    if (argc > 1 && std::string(argv[1]) == "--links") {
        measure_links();
        return 0;
    }
    const int all = months_to_zest_start();
    std::printf("Month probe and start-up; %d months back to the first summary\n\n", all);

    std::printf(
        "protocol  months rtt | sequential  probe  ratio | "
        "start    process  1st request  rtts>0.5s  start/sequential\n");
    std::vector<std::unique_ptr<Site>> sites;
    for (int published : {36, 70}) {
        if (quick && published != 70) {
            continue;
        }
        sites.push_back(http1_site(published));
        sites.push_back(http2_site(published));
    }
    for (const auto& site : sites) {
        if (!site) {
            continue;
        }
        for (auto one_way : {0ms, kFarOneWay}) {
            if (quick && one_way == 0ms) {
                continue;
            }
            measure_site(*site, one_way);
        }
    }
    // A site that sends every summary to another origin, as to a CDN; the
    // other origin is as far away as the site.
    for (const bool cdn_http2 : {false, true}) {
        for (auto one_way : {0ms, kFarOneWay}) {
            if (quick && one_way == 0ms) {
                continue;
            }
            if (const auto site = redirecting_site(70, cdn_http2, one_way)) {
                measure_site(*site, one_way);
            }
        }
    }
    if (!testworld::NginxSite::available()) {
        std::printf("(HTTP/2 rows need nginx)\n");
    }
    std::printf(
        "(302>1.1, 302>h2: the site redirects every summary to an HTTP/1.1 or HTTP/2 "
        "origin)\n");
    std::printf("(1st request: at the HTTP/1.1 test server only; -1 on HTTP/2 rows)\n");

    std::printf("\nStart with nothing answering (ms, median of %d, taken in turn)\n", kCaRepeats);
    const QString closed = testworld::closed_host();
    const QString closed_url = QStringLiteral("https://") + closed;
    std::map<bool, std::vector<double>> constructed;
    std::map<bool, std::vector<double>> process;
    for (int i = 0; i < kCaRepeats; ++i) {
        for (const bool with_ca : {false, true}) {
            const StartTimes times = start_ms(closed, closed_url, with_ca);
            constructed[with_ca].push_back(times.constructed_ms);
            process[with_ca].push_back(times.process_ms);
        }
    }
    std::printf("without CA file: start %6.0f  process %6.0f\n", median(constructed[false]),
                median(process[false]));
    std::printf("with CA file:    start %6.0f  process %6.0f  difference %+5.0f\n",
                median(constructed[true]), median(process[true]),
                median(constructed[true]) - median(constructed[false]));

    measure_links();
    if (quick) {
        return 0;
    }
    std::printf("\nWindows, pools and pipelining, 70 months at 50 ms round trip\n");
    for (const auto& site : sites) {
        if (site && site->published == 70) {
            measure_windows(*site, site->protocol == "HTTP/2");
        }
    }
    return 0;
}
