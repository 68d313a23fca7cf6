#pragma once

// A scripted HTTPS server on 127.0.0.1 that stands in for the weather API and the web site.
//
//   using namespace std::chrono_literals;
//   testworld::TestServer server;  // presents shared_test_certificate()
//   QVERIFY(server.start());
//   server.script("GET", "/daily", testworld::Reply::ok(json, "application/json").gzip());
//   server.script("HEAD", "/img/2024-05.png", testworld::Reply::with_status(404));
//   server.script("GET", "/img/2024-04.png", testworld::Reply::ok(png, "image/png")
//                                                .trickle(1024, 20ms));
//   // ...point the program at server.base_url(), trusting shared_test_certificate().ca_path...
//   QTRY_COMPARE(server.request_count(), size_t(1));
//   const testworld::RecordedRequest request = server.requests().at(0);
//   QCOMPARE(request.path, std::string("/daily"));
//   QCOMPARE(request.query, std::string("station=10637&start=2024-01-01&end=2024-01-31"));
//   QVERIFY(request.has_header("Accept-Encoding"));
//   QCOMPARE(server.connection_count(), size_t(1));
//
// Unscripted requests get the fallback reply (404, empty body). Bodies go out byte for byte:
// the server never compresses, slices for Range headers or otherwise rewrites them.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "test_certificate.h"

namespace httplib {
class SSLServer;
struct Request;
struct Response;
}  // namespace httplib

namespace testworld {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One scripted answer. The fields may be set directly; the helpers below read better in tests.
// httplib writes headers sorted by name, keeping the given order among equal names. A body
// decides Content-Length itself.
struct Reply {
    int status = 200;
    HeaderList headers;
    std::string body;
    // Waits before answering.
    std::chrono::milliseconds delay{0};
    // Never answers; the connection is closed without a reply when the server stops.
    bool silent = false;
    // If non-zero, the body goes out in pieces of this size with a pause between them.
    std::size_t trickle_bytes = 0;
    std::chrono::milliseconds trickle_pause{0};
    // Announces the whole body but sends only this many bytes of it, then drops the connection.
    std::optional<std::size_t> cut_after;
    // A body of this many filler bytes, made while it is sent instead of held (for huge bodies).
    std::size_t generated_size = 0;
    // Closes the connection as soon as the request has arrived, without any answer.
    bool drop = false;

    Reply() = default;
    explicit Reply(int status, HeaderList headers = {}, std::string body = {});

    static Reply with_status(int status);
    static Reply ok(std::string body, const std::string& content_type = "application/octet-stream");
    // The location may be a path on this server ("/b") or an absolute URL (TestServer::url()).
    static Reply redirect(int status, const std::string& location);
    static Reply silence();
    static Reply dropped();
    static Reply generated(std::size_t size, const std::string& content_type);

    Reply& header(std::string name, std::string value);
    Reply& gzip();  // compresses the body now and adds "Content-Encoding: gzip"
    Reply& delayed(std::chrono::milliseconds delay);
    Reply& trickle(std::size_t bytes, std::chrono::milliseconds pause);
    Reply& cut(std::size_t after_bytes);
};

struct RecordedRequest {
    std::string method;
    std::string path;    // as sent, without the query
    std::string query;   // as sent after the first '?', empty when there is none
    HeaderList headers;  // httplib sorts them by name, so wire order is lost
    std::string body;
    std::string remote_addr;
    int remote_port = 0;
    // When the whole request had arrived.
    std::chrono::steady_clock::time_point arrived;

    // First value of a header, by case-insensitive name; empty if absent.
    std::string header(const std::string& name) const;
    bool has_header(const std::string& name) const;
};

class TestServer {
  public:
    explicit TestServer(TestCertificate certificate = shared_test_certificate());
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // Returns once the port accepts connections; false if the certificate or socket failed.
    bool start();
    // Wakes every delayed, silent or trickling reply and closes their connections.
    void stop();

    int port() const { return port_; }
    std::string host() const;      // "localhost:PORT"
    std::string base_url() const;  // "https://localhost:PORT"
    std::string url(const std::string& path) const;
    // The same server under its other name, which a client counts as another origin:
    // "https://127.0.0.1:PORT" + path. The certificate covers both names.
    std::string ip_url(const std::string& path) const;

    // Every new connection waits this long before its TLS handshake, as over a slow link.
    void set_handshake_delay(std::chrono::milliseconds delay);

    // Method is upper case ("GET", "HEAD"); the path must match exactly, query excluded.
    // A scripted reply answers every matching request until replaced.
    void script(const std::string& method, const std::string& path, Reply reply);
    // Queued replies answer one request each, in order, before the scripted reply.
    void script_once(const std::string& method, const std::string& path, Reply reply);
    void set_fallback(Reply reply);
    // A request that arrives while more than `limit` are in progress gets
    // `over_limit` instead of its script, as from a host that throttles
    // bursts (shared hosting, a CDN). Lasts until clear_script().
    void set_concurrency_limit(std::size_t limit, Reply over_limit);
    void clear_script();

    std::vector<RecordedRequest> requests() const;
    std::size_t request_count() const;
    // Requests for exactly `path` (query excluded), any method.
    std::size_t requests_to(const std::string& path) const;
    // Distinct client address and port pairs, i.e. TCP connections that carried a request.
    std::size_t connection_count() const;
    // Body bytes handed to the connections so far, over all replies.
    std::size_t body_bytes_sent() const;
    void clear_requests();  // forgets connections too
    // Blocks the calling thread, so only for clients that do not need its event loop.
    bool wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const;

  private:
    void handle(const httplib::Request& request, httplib::Response& response);
    Reply next_reply(const std::string& method, const std::string& path);
    bool pause_unless_stopping(std::chrono::milliseconds duration);
    void delay_handshake();

    TestCertificate certificate_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = -1;

    mutable std::mutex mutex_;
    mutable std::condition_variable request_arrived_;
    std::condition_variable stopping_changed_;
    bool stopping_ = false;
    std::map<std::string, Reply> replies_;
    std::map<std::string, std::deque<Reply>> queued_replies_;
    Reply fallback_ = Reply::with_status(404);
    std::optional<std::pair<std::size_t, Reply>> concurrency_limit_;
    std::size_t in_progress_ = 0;
    std::chrono::milliseconds handshake_delay_{0};
    std::size_t body_bytes_sent_ = 0;
    std::vector<RecordedRequest> requests_;
    std::set<std::pair<std::string, int>> connections_;
    std::map<int, int> sockets_;  // descriptor to client port, for every connection seen
};

// "abc…xyzabc…": `size` bytes of a body whose every offset can be told apart
// from its neighbours'.
std::string letters(int size);

}  // namespace testworld
