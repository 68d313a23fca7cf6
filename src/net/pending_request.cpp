#include "net/pending_request.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <cmath>

#include "net/failure_text.h"
#include "net/host_routes.h"
#include "net/http_status.h"
#include "net/network_wait.h"
#include "net/request_failure.h"
#include "net/timeout_session.h"

namespace zorva {
namespace {

// The chain a browser would still follow; a longer one is a loop.
constexpr int kMaxRedirects = 20;
constexpr double kDeadlinePerTimeout = 3;

bool is_followed_status(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

int milliseconds(double seconds) {
    return static_cast<int>(std::lround(seconds * 1000));
}

int status_of(const QNetworkReply& reply) {
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// An answer arrived when the reply has a status and either no error or an
// error that only restates an error status. Anything else (a body cut off,
// a body that cannot be decompressed) failed, whatever status came before.
bool answer_arrived(const QNetworkReply& reply) {
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() &&
           (reply.error() == QNetworkReply::NoError || is_error_status(status.toInt()));
}

HeaderList headers_of(const QNetworkReply& reply) {
    HeaderList headers;
    for (const auto& pair : reply.rawHeaderPairs()) {
        headers.append({pair.first, pair.second});
    }
    return headers;
}

}  // namespace

PendingRequest::PendingRequest(TimeoutSession& session, HttpMethod method, const QUrl& url,
                               RequestOptions options, double timeout)
    : session_(session),
      method_(method),
      options_(std::move(options)),
      timeout_(timeout),
      deadline_(options_.deadline.value_or(kDeadlinePerTimeout * timeout)),
      follow_(options_.follow_redirects.value_or(method == HttpMethod::Get)) {
    for (QTimer* timer : {&wait_timer_, &deadline_timer_}) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
    }
    connect(&wait_timer_, &QTimer::timeout, this, [this] {
        fail(RequestFailure(RequestFailure::Kind::Timeout, timeout_text(timeout_)));
    });
    connect(&deadline_timer_, &QTimer::timeout, this, [this] {
        fail(RequestFailure(RequestFailure::Kind::Timeout, deadline_text(deadline_)));
    });
    deadline_timer_.start(milliseconds(deadline_));
    connect(&HostRoutes::instance(), &HostRoutes::found, this, &PendingRequest::on_route_found);
    start_hop(url);
}

PendingRequest::PendingRequest(TimeoutSession& session, std::exception_ptr failure)
    : session_(session), failure_(std::move(failure)), finished_(true) {}

PendingRequest::~PendingRequest() {
    release_reply();
}

void PendingRequest::start_hop(const QUrl& url) {
    url_ = url;
    hop_ = Hop{};
    ssl_errors_.clear();
    body_.clear();
    // The time-out bounds the wait for the route as part of the connection.
    restart_wait_timer();
    HostRoutes::instance().prepare(url_);
    awaiting_route_ = !HostRoutes::instance().route(url_).has_value();
    if (!awaiting_route_) {
        send_hop();
    }
}

void PendingRequest::on_route_found(const QString& origin) {
    if (!awaiting_route_ || finished_ || origin != HostRoutes::origin_key(url_)) {
        return;
    }
    awaiting_route_ = false;
    send_hop();
}

void PendingRequest::send_hop() {
    const QNetworkRequest request =
        session_.hop_request(url_, HostRoutes::instance().route(url_).value_or(Route{}));
    QNetworkAccessManager& manager = session_.manager(options_.connection_pool);
    reply_ = method_ == HttpMethod::Head ? manager.head(request) : manager.get(request);
    // Read as it arrives, so the client never holds more than this of it.
    reply_->setReadBufferSize(TimeoutSession::kStreamChunk);
    connect(reply_, &QNetworkReply::socketStartedConnecting, this, &PendingRequest::on_connecting);
    connect(reply_, &QNetworkReply::requestSent, this, &PendingRequest::on_request_sent);
    connect(reply_, &QNetworkReply::metaDataChanged, this, &PendingRequest::on_meta_data);
    connect(reply_, &QNetworkReply::readyRead, this, &PendingRequest::on_ready_read);
    connect(reply_, &QNetworkReply::downloadProgress, this, &PendingRequest::restart_wait_timer);
    connect(reply_, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) {
        for (const QSslError& error : errors) {
            ssl_errors_ << error.error();
        }
    });
    connect(reply_, &QNetworkReply::finished, this, &PendingRequest::on_reply_finished);
}

void PendingRequest::restart_wait_timer() {
    wait_timer_.start(milliseconds(timeout_));
}

void PendingRequest::on_connecting() {
    restart_wait_timer();
}

// A connection closed without an answer makes the client put the request on
// the wire again, on its own and before the program hears of it. The first
// time it says so, the exchange ends: no request goes out a third time.
void PendingRequest::on_request_sent() {
    if (++hop_.sends > 1) {
        fail(RequestFailure(RequestFailure::Kind::Connection, kNoAnswerText));
        return;
    }
    restart_wait_timer();
}

void PendingRequest::on_meta_data() {
    restart_wait_timer();
    hop_.answer_started = true;
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || hop_.status_known) {
        return;
    }
    hop_.status_known = true;
    hop_.redirect =
        follow_ && is_followed_status(status.toInt()) && reply_->hasRawHeader("Location");
}

void PendingRequest::on_ready_read() {
    restart_wait_timer();
    hop_.answer_started = true;
    take_body();
}

void PendingRequest::take_body() {
    if (finished_ || reply_->bytesAvailable() <= 0) {
        return;
    }
    if (hop_.redirect) {
        while (reply_->bytesAvailable() > 0) {
            reply_->skip(reply_->bytesAvailable());
        }
        return;
    }
    if (!options_.on_body_chunk) {
        body_ += reply_->readAll();
        if (body_.size() > TimeoutSession::kMaxBodyBytes) {
            fail(RequestFailure(RequestFailure::Kind::TooLarge, kTooLargeText));
        }
        return;
    }
    const bool keep = !is_error_status(status_of(*reply_));
    try {
        while (reply_->bytesAvailable() > 0) {
            const QByteArray chunk = reply_->read(TimeoutSession::kStreamChunk);
            if (keep && !chunk.isEmpty()) {
                options_.on_body_chunk(chunk);
            }
        }
    } catch (...) {
        finish_with(std::current_exception());
    }
}

void PendingRequest::on_reply_finished() {
    if (finished_) {
        return;
    }
    // What arrived after the last readyRead.
    take_body();
    if (finished_) {
        return;
    }
    if (!answer_arrived(*reply_)) {
        const QNetworkReply::NetworkError error = reply_->error();
        if (error == QNetworkReply::SslHandshakeFailedError) {
            fail(RequestFailure(RequestFailure::Kind::Tls, tls_error_text(ssl_errors_)));
        } else {
            if (!hop_.answer_started) {
                // The address chosen may have gone with a change of network.
                HostRoutes::instance().forget_address(url_);
            }
            fail(RequestFailure(RequestFailure::Kind::Connection,
                                network_error_text(error, hop_.answer_started)));
        }
        return;
    }
    all_http2_ = all_http2_ && reply_->attribute(QNetworkRequest::Http2WasUsedAttribute).toBool();
    if (hop_.redirect) {
        follow_redirect();
        return;
    }
    response_.status = status_of(*reply_);
    response_.reason = reply_->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    response_.headers = headers_of(*reply_);
    response_.url = url_;
    response_.http2 = all_http2_;
    response_.body = std::move(body_);
    if (options_.raise_for_status) {
        try {
            raise_for_status(response_);
        } catch (...) {
            finish_with(std::current_exception());
            return;
        }
    }
    finish_with(nullptr);
}

void PendingRequest::follow_redirect() {
    const QUrl next = url_.resolved(QUrl(QString::fromUtf8(reply_->rawHeader("Location"))));
    if (!next.isValid() || next.host().isEmpty() ||
        (next.scheme() != QLatin1String("https") && next.scheme() != QLatin1String("http"))) {
        fail(RequestFailure(RequestFailure::Kind::Redirects, kBadRedirectText));
        return;
    }
    if (redirects_ == kMaxRedirects) {
        fail(RequestFailure(RequestFailure::Kind::Redirects, kTooManyRedirectsText));
        return;
    }
    ++redirects_;
    release_reply();
    emit redirected(next);
    if (finished_) {
        return;  // ended by a receiver of the signal
    }
    start_hop(next);
}

void PendingRequest::fail(const RequestFailure& failure) {
    finish_with(std::make_exception_ptr(failure));
}

void PendingRequest::finish_with(std::exception_ptr failure) {
    if (finished_) {
        return;
    }
    failure_ = std::move(failure);
    finished_ = true;
    wait_timer_.stop();
    deadline_timer_.stop();
    release_reply();
    emit finished();
}

// A reply still under way is deleted at once: its destructor stops the
// exchange, and the reports the client has queued for it go with it. Aborted
// instead, it would still take a queued error that crossed the abort, a
// second error, which the client prints on standard error. Only a reply whose
// own signal is being handled must wait to be deleted; it is aborted unless
// it carries an error already, for the same reason.
void PendingRequest::release_reply() {
    if (reply_ == nullptr) {
        return;
    }
    QNetworkReply* const reply = reply_;
    reply_ = nullptr;
    reply->disconnect(this);
    if (reply->isFinished()) {
        reply->deleteLater();
    } else if (sender() != reply) {
        delete reply;
    } else {
        if (reply->error() == QNetworkReply::NoError) {
            reply->abort();
        }
        reply->deleteLater();
    }
}

void PendingRequest::abort() {
    fail(RequestFailure(RequestFailure::Kind::Cancelled, kCancelledText));
}

void PendingRequest::wait() {
    while (!finished_) {
        if (wait_for_any({this}) == WaitEnd::Closing) {
            fail(RequestFailure(RequestFailure::Kind::Cancelled, kClosingText));
        }
    }
}

HttpResponse PendingRequest::result() {
    wait();
    if (failure_) {
        std::rethrow_exception(failure_);
    }
    return response_;
}

}  // namespace zorva
