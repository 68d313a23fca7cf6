#pragma once

#include <QString>
#include <exception>
#include <stdexcept>

namespace zorva {

// A failure reported by the HTTP layer: no connection, a time-out, TLS,
// too many redirects, an invalid URL, an error status the caller asked to
// fail on, a body that is not the JSON the caller asked for, or one too
// large to hold. Anything
// else that goes wrong (files, documents, a JSON body of the wrong shape)
// travels as another std::exception, and callers word their messages by
// that difference.
class RequestFailure : public std::runtime_error {
  public:
    enum class Kind {
        Connection,
        Timeout,
        Tls,
        Redirects,
        InvalidUrl,
        Status,
        Json,
        TooLarge,   // a body read whole outgrew the session's cap
        Cancelled,  // ended by the program, or by a close request
    };

    RequestFailure(Kind kind, const QString& description, int status = 0)
        : std::runtime_error(description.toStdString()), kind_(kind), status_(status) {}

    Kind kind() const { return kind_; }
    // The HTTP status for Kind::Status, otherwise 0.
    int status() const { return status_; }
    QString description() const { return QString::fromStdString(what()); }

  private:
    Kind kind_;
    int status_;
};

// The one-line description of any failure, for the "{error}" of a message.
// Library failures whose own text is English get a Polish one.
QString describe(const std::exception& failure);

}  // namespace zorva
