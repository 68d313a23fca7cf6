#include "test_server.h"

#include <httplib.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <strings.h>
#include <sys/socket.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace testworld {
namespace {

// Worker threads are held by silent and slow replies, so there must be plenty of them.
constexpr std::size_t kWorkerThreads = 32;
constexpr time_t kKeepAliveSeconds = 10;
constexpr int kListenBacklog = 511;  // nginx's default
// Pieces in which bodies go out when they do not trickle.
constexpr std::size_t kGeneratedPiece = 256 * 1024;

bool same_name(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

std::string gzip_compress(const std::string& data) {
    z_stream stream{};
    // 15 + 16 selects the gzip wrapper instead of a raw zlib stream.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        throw std::runtime_error("deflateInit2 failed");
    }
    std::string out(deflateBound(&stream, data.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("deflate failed");
    return out;
}

// httplib stores the peer and local socket addresses among the request headers.
bool is_pseudo_header(const std::string& name) {
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
           name == "LOCAL_PORT";
}

int socket_of(const httplib::Request& request) {
    return request.ssl != nullptr ? SSL_get_fd(request.ssl) : -1;
}

// Closing the socket under httplib makes its own reply fail, so the client gets nothing at all.
void hang_up(const httplib::Request& request) {
    if (const int fd = socket_of(request); fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
}

int port_of(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) {
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    }
    if (address.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    }
    return -1;
}

// The descriptor may have been closed and reused since it was recorded; this only matches a
// socket that is still the same connection to the server.
bool is_connection(int fd, int server_port, int client_port) {
    sockaddr_storage local{};
    sockaddr_storage remote{};
    socklen_t local_size = sizeof local;
    socklen_t remote_size = sizeof remote;
    return getsockname(fd, reinterpret_cast<sockaddr*>(&local), &local_size) == 0 &&
           getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &remote_size) == 0 &&
           port_of(local) == server_port && port_of(remote) == client_port;
}

std::string key_of(const std::string& method, const std::string& path) {
    return method + ' ' + path;
}

// httplib runs each accepted connection, TLS handshake first, as one task; running something
// before each task delays the handshake while the TCP connection already stands.
class PreludeQueue : public httplib::TaskQueue {
  public:
    PreludeQueue(std::size_t threads, std::function<void()> prelude)
        : pool_(threads), prelude_(std::move(prelude)) {}
    void enqueue(std::function<void()> task) override {
        pool_.enqueue([this, task = std::move(task)] {
            prelude_();
            task();
        });
    }
    void shutdown() override { pool_.shutdown(); }

  private:
    httplib::ThreadPool pool_;
    std::function<void()> prelude_;
};

}  // namespace

Reply::Reply(int status, HeaderList headers, std::string body)
    : status(status), headers(std::move(headers)), body(std::move(body)) {}

Reply Reply::with_status(int status) {
    return Reply(status);
}

Reply Reply::ok(std::string body, const std::string& content_type) {
    Reply reply;
    reply.body = std::move(body);
    reply.headers.emplace_back("Content-Type", content_type);
    return reply;
}

Reply Reply::redirect(int status, const std::string& location) {
    return with_status(status).header("Location", location);
}

Reply Reply::silence() {
    Reply reply;
    reply.silent = true;
    return reply;
}

Reply Reply::dropped() {
    Reply reply;
    reply.drop = true;
    return reply;
}

Reply Reply::generated(std::size_t size, const std::string& content_type) {
    Reply reply = ok({}, content_type);
    reply.generated_size = size;
    return reply;
}

Reply& Reply::header(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
}

Reply& Reply::gzip() {
    body = gzip_compress(body);
    return header("Content-Encoding", "gzip");
}

Reply& Reply::delayed(std::chrono::milliseconds delay_before_answer) {
    delay = delay_before_answer;
    return *this;
}

Reply& Reply::trickle(std::size_t bytes, std::chrono::milliseconds pause) {
    trickle_bytes = bytes;
    trickle_pause = pause;
    return *this;
}

Reply& Reply::cut(std::size_t after_bytes) {
    cut_after = after_bytes;
    return *this;
}

std::string RecordedRequest::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (same_name(key, name))
            return value;
    }
    return {};
}

bool RecordedRequest::has_header(const std::string& name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& entry) { return same_name(entry.first, name); });
}

TestServer::TestServer(TestCertificate certificate) : certificate_(std::move(certificate)) {}

TestServer::~TestServer() {
    stop();
}

bool TestServer::start() {
    if (server_)
        return false;
    auto server = std::make_unique<httplib::SSLServer>(certificate_.cert_path.c_str(),
                                                       certificate_.key_path.c_str());
    if (!server->is_valid())
        return false;

    server->new_task_queue = [this] {
        return new PreludeQueue(kWorkerThreads, [this] { delay_handshake(); });
    };
    server->set_keep_alive_timeout(kKeepAliveSeconds);
    // The library default of 5 would open a new connection every fifth request.
    server->set_keep_alive_max_count(1000);
    server->set_tcp_nodelay(true);  // otherwise Nagle merges trickled pieces

    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        handle(request, response);
    };
    // GET's handlers also receive HEAD requests.
    server->Get(".*", handler);
    server->Post(".*", handler);
    server->Put(".*", handler);
    server->Patch(".*", handler);
    server->Delete(".*", handler);
    server->Options(".*", handler);

    auto listening_socket = std::make_shared<socket_t>(-1);
    server->set_socket_options([listening_socket](socket_t sock) {
        httplib::default_socket_options(sock);
        *listening_socket = sock;
    });
    port_ = server->bind_to_any_port("127.0.0.1");
    server->set_socket_options(httplib::default_socket_options);
    // The library listens with a backlog of 5: a burst of new connections, as a
    // program opening a dozen at once makes, would lose SYNs and wait a second
    // for their retransmission. Real servers take hundreds.
    if (port_ <= 0 || *listening_socket < 0 || ::listen(*listening_socket, kListenBacklog) != 0)
        return false;

    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = false;
    }
    auto finished = std::make_shared<std::atomic<bool>>(false);
    httplib::SSLServer* raw = server.get();
    server_ = std::move(server);
    thread_ = std::thread([raw, finished] {
        raw->listen_after_bind();
        *finished = true;
    });
    // stop() is a no-op until the accept loop runs, so a fast stop() must not slip in before it.
    while (!raw->is_running() && !*finished) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return raw->is_running();
}

void TestServer::stop() {
    if (!server_)
        return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    stopping_changed_.notify_all();
    server_->stop();

    // A worker holding an idle kept-alive connection only notices the stop after the keep-alive
    // timeout, and the accept thread waits for every worker. Shutting the sockets down ends that
    // wait at once.
    std::map<int, int> sockets;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        sockets.swap(sockets_);
    }
    for (const auto& [fd, client_port] : sockets) {
        if (is_connection(fd, port_, client_port))
            ::shutdown(fd, SHUT_RDWR);
    }

    if (thread_.joinable())
        thread_.join();
    server_.reset();
}

std::string TestServer::host() const {
    return "localhost:" + std::to_string(port_);
}

std::string TestServer::base_url() const {
    return "https://" + host();
}

std::string TestServer::url(const std::string& path) const {
    return base_url() + path;
}

std::string TestServer::ip_url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
}

void TestServer::set_handshake_delay(std::chrono::milliseconds delay) {
    std::lock_guard<std::mutex> lock(mutex_);
    handshake_delay_ = delay;
}

void TestServer::delay_handshake() {
    std::chrono::milliseconds delay{0};
    {
        std::lock_guard<std::mutex> lock(mutex_);
        delay = handshake_delay_;
    }
    if (delay.count() > 0)
        pause_unless_stopping(delay);
}

void TestServer::script(const std::string& method, const std::string& path, Reply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[key_of(method, path)] = std::move(reply);
}

void TestServer::script_once(const std::string& method, const std::string& path, Reply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    queued_replies_[key_of(method, path)].push_back(std::move(reply));
}

void TestServer::set_fallback(Reply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    fallback_ = std::move(reply);
}

void TestServer::set_concurrency_limit(std::size_t limit, Reply over_limit) {
    std::lock_guard<std::mutex> lock(mutex_);
    concurrency_limit_.emplace(limit, std::move(over_limit));
}

void TestServer::clear_script() {
    std::lock_guard<std::mutex> lock(mutex_);
    concurrency_limit_.reset();
    replies_.clear();
    queued_replies_.clear();
    fallback_ = Reply::with_status(404);
    handshake_delay_ = std::chrono::milliseconds(0);
}

std::vector<RecordedRequest> TestServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::size_t TestServer::request_count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.size();
}

std::size_t TestServer::requests_to(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(requests_.begin(), requests_.end(),
                      [&path](const RecordedRequest& request) { return request.path == path; }));
}

std::size_t TestServer::connection_count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return connections_.size();
}

std::size_t TestServer::body_bytes_sent() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return body_bytes_sent_;
}

void TestServer::clear_requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.clear();
    connections_.clear();
    body_bytes_sent_ = 0;
}

bool TestServer::wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return request_arrived_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

// Called with mutex_ held.
Reply TestServer::next_reply(const std::string& method, const std::string& path) {
    const std::string key = key_of(method, path);
    const auto queued = queued_replies_.find(key);
    if (queued != queued_replies_.end() && !queued->second.empty()) {
        Reply reply = std::move(queued->second.front());
        queued->second.pop_front();
        return reply;
    }
    const auto scripted = replies_.find(key);
    return scripted != replies_.end() ? scripted->second : fallback_;
}

bool TestServer::pause_unless_stopping(std::chrono::milliseconds duration) {
    std::unique_lock<std::mutex> lock(mutex_);
    return !stopping_changed_.wait_for(lock, duration, [this] { return stopping_; });
}

void TestServer::handle(const httplib::Request& request, httplib::Response& response) {
    RecordedRequest recorded;
    recorded.method = request.method;
    const std::size_t question = request.target.find('?');
    recorded.path = request.target.substr(0, question);
    if (question != std::string::npos)
        recorded.query = request.target.substr(question + 1);
    for (const auto& header : request.headers) {
        if (!is_pseudo_header(header.first))
            recorded.headers.push_back(header);
    }
    recorded.body = request.body;
    recorded.remote_addr = request.remote_addr;
    recorded.remote_port = request.remote_port;
    recorded.arrived = std::chrono::steady_clock::now();

    Reply reply;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++in_progress_;
        reply = concurrency_limit_ && in_progress_ > concurrency_limit_->first
                    ? concurrency_limit_->second
                    : next_reply(recorded.method, recorded.path);
        connections_.emplace(recorded.remote_addr, recorded.remote_port);
        sockets_[socket_of(request)] = recorded.remote_port;
        requests_.push_back(std::move(recorded));
    }
    request_arrived_.notify_all();
    // Counted until the handler returns, whichever way it does.
    struct Leave {
        TestServer& server;
        ~Leave() {
            std::lock_guard<std::mutex> lock(server.mutex_);
            --server.in_progress_;
        }
    } leave{*this};

    if (reply.silent) {
        std::unique_lock<std::mutex> lock(mutex_);
        stopping_changed_.wait(lock, [this] { return stopping_; });
    }
    if (reply.drop || reply.silent || !pause_unless_stopping(reply.delay)) {
        hang_up(request);
        return;
    }

    // httplib would answer a Range header with a slice of the body; scripts decide that instead.
    // The request object itself is not const, only the handler's view of it.
    const_cast<httplib::Request&>(request).ranges.clear();

    response.status = reply.status;
    const bool has_body = !reply.body.empty() || reply.generated_size > 0;
    const bool is_head = request.method == "HEAD";
    std::string content_type = "application/octet-stream";
    for (const auto& [name, value] : reply.headers) {
        if (has_body && !is_head && same_name(name, "Content-Type")) {
            content_type = value;  // set_content_provider() adds it, a second copy would follow
        } else if (has_body && same_name(name, "Content-Length")) {
            continue;
        } else {
            response.set_header(name, value);
        }
    }
    if (!has_body)
        return;

    const std::size_t size = reply.generated_size > 0 ? reply.generated_size : reply.body.size();
    if (is_head) {
        // HEAD never gets a body or a content provider, whatever httplib would make of them.
        response.set_header("Content-Length", std::to_string(size));
        return;
    }

    // httplib compresses response.body on its own when the client accepts gzip and the type
    // looks textual. It never touches a content provider with a known length, so every body
    // goes out through one.
    auto body = std::make_shared<const std::string>(std::move(reply.body));
    const std::size_t end = std::min(reply.cut_after.value_or(size), size);
    const std::size_t piece = reply.trickle_bytes > 0 ? reply.trickle_bytes : kGeneratedPiece;
    const std::chrono::milliseconds pause = reply.trickle_pause;
    const bool generated = reply.generated_size > 0;
    response.set_content_provider(
        size, content_type,
        [this, body, end, piece, pause, generated](std::size_t offset, std::size_t length,
                                                   httplib::DataSink& sink) {
            // Returning false makes httplib drop the connection without a TLS close_notify.
            if (offset >= end)
                return false;
            if (offset > 0 && pause.count() > 0 && !pause_unless_stopping(pause))
                return false;
            const std::size_t count = std::min({piece, length, end - offset});
            {
                std::lock_guard<std::mutex> lock(mutex_);
                body_bytes_sent_ += count;
            }
            if (!generated)
                return sink.write(body->data() + offset, count);
            const std::string filler(count, 'a');
            return sink.write(filler.data(), count);
        });
}

std::string letters(int size) {
    std::string text(static_cast<size_t>(std::max(size, 0)), '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char>('a' + i % 26);
    }
    return text;
}

}  // namespace testworld
