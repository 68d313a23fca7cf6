#include "net/pending_request.h"

#include <QNetworkReply>

#include "net/network_wait.h"
#include "net/request_failure.h"
#include "net/timeout_session.h"

namespace zorva {
namespace {

QString seconds_text(double seconds) {
    return QString::number(seconds, 'g', 6);
}

bool is_error_status(int status) {
    return status >= 400 && status <= 599;
}

bool is_redirect_status(int status) {
    return status >= 300 && status <= 399;
}

int status_of(const QNetworkReply& reply) {
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// An answer arrived when the reply has a status and either no error or an
// error that only restates an error status. Anything else (a body cut off,
// a body that cannot be decompressed, a time-out) failed, whatever status
// came before it.
bool answer_arrived(const QNetworkReply& reply) {
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() &&
           (reply.error() == QNetworkReply::NoError || is_error_status(status.toInt()));
}

RequestFailure transport_failure(const QNetworkReply& reply, const QUrl& url, double timeout) {
    using Kind = RequestFailure::Kind;
    const QString where = url.toDisplayString();
    switch (reply.error()) {
        case QNetworkReply::OperationCanceledError:
        case QNetworkReply::TimeoutError:
            return RequestFailure(Kind::Timeout, QStringLiteral("Przekroczono limit czasu (%1 s) "
                                                                "podczas oczekiwania na %2")
                                                     .arg(seconds_text(timeout), where));
        case QNetworkReply::SslHandshakeFailedError:
            return RequestFailure(
                Kind::Tls,
                QStringLiteral("Błąd TLS: %1 (%2)").arg(reply.errorString().simplified(), where));
        case QNetworkReply::TooManyRedirectsError:
        case QNetworkReply::InsecureRedirectError:
            return RequestFailure(Kind::Redirects,
                                  QStringLiteral("Zbyt wiele przekierowań lub niebezpieczne "
                                                 "przekierowanie: %1")
                                      .arg(where));
        default:
            return RequestFailure(Kind::Connection, QStringLiteral("%1 (%2)").arg(
                                                        reply.errorString().simplified(), where));
    }
}

HeaderList headers_of(const QNetworkReply& reply) {
    HeaderList headers;
    for (const auto& pair : reply.rawHeaderPairs()) {
        headers.append({pair.first, pair.second});
    }
    return headers;
}

}  // namespace

PendingRequest::PendingRequest(TimeoutSession& session, HttpMethod method,
                               const QNetworkRequest& request, RequestOptions options,
                               double timeout)
    : session_(session), options_(std::move(options)), timeout_(timeout), target_(request.url()) {
    QNetworkAccessManager& manager = session_.manager_;
    reply_.reset(method == HttpMethod::Head ? manager.head(request) : manager.get(request));
    if (options_.on_body_chunk) {
        // Bounded once the answer to keep is known: the bodies of redirects
        // being followed are never read, so a bound on them would stall the
        // exchange.
        connect(reply_.get(), &QNetworkReply::metaDataChanged, this, [this] {
            if (!is_redirect_status(status_of(*reply_))) {
                reply_->setReadBufferSize(TimeoutSession::kStreamChunk);
            }
        });
        connect(reply_.get(), &QNetworkReply::readyRead, this, &PendingRequest::on_ready_read);
    }
    connect(reply_.get(), &QNetworkReply::finished, this, &PendingRequest::on_reply_finished);
}

PendingRequest::PendingRequest(TimeoutSession& session, std::exception_ptr failure)
    : session_(session), failure_(std::move(failure)), finished_(true) {}

PendingRequest::~PendingRequest() {
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
    }
}

void PendingRequest::on_ready_read() {
    drain_to_sink();
}

void PendingRequest::drain_to_sink() {
    if (failure_ || !options_.on_body_chunk) {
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
        failure_ = std::current_exception();
        reply_->abort();
    }
}

void PendingRequest::on_reply_finished() {
    if (finished_) {
        return;
    }
    // Hands over what arrived after the last readyRead.
    drain_to_sink();
    if (failure_) {
        finish_with(failure_);
        return;
    }
    if (aborted_) {
        finish_with(std::make_exception_ptr(
            RequestFailure(RequestFailure::Kind::Connection, QStringLiteral("Przerwano"))));
        return;
    }
    if (!answer_arrived(*reply_)) {
        finish_with(std::make_exception_ptr(transport_failure(*reply_, target_, timeout_)));
        return;
    }
    response_.status = status_of(*reply_);
    response_.reason = reply_->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    response_.headers = headers_of(*reply_);
    response_.url = reply_->url();
    if (!options_.on_body_chunk) {
        response_.body = reply_->readAll();
    }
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

void PendingRequest::finish_with(std::exception_ptr failure) {
    failure_ = std::move(failure);
    finished_ = true;
    emit finished();
}

void PendingRequest::abort() {
    if (finished_) {
        return;
    }
    aborted_ = true;
    reply_->abort();  // finishes the reply at once, and with it this exchange
}

void PendingRequest::wait() {
    while (!finished_) {
        wait_for_any({this});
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
