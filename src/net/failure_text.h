#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QSslError>
#include <QString>
#include <QUrl>

namespace zorva {

// What a user reads about a failed exchange, after "Błąd połączenia: " and
// in message boxes: the cause in a few Polish words, short enough for two
// lines of the status row, never a query string (the API key could ride in
// one) and never a library's English text.

inline const QString kNoAnswerText = QStringLiteral("serwer zamknął połączenie bez odpowiedzi");
inline const QString kNotJsonText =
    QStringLiteral("nieprawidłowa odpowiedź serwera (to nie jest JSON)");
inline const QString kTooDeepText =
    QStringLiteral("nieprawidłowa odpowiedź serwera (zbyt głęboko zagnieżdżony JSON)");
inline const QString kTooLargeText = QStringLiteral("odpowiedź serwera jest zbyt duża");
inline const QString kTooManyRedirectsText = QStringLiteral("zbyt wiele przekierowań");
inline const QString kBadRedirectText = QStringLiteral("nieprawidłowe przekierowanie");
inline const QString kInvalidUrlText = QStringLiteral("nieprawidłowy adres");
inline const QString kClosingText = QStringLiteral("przerwano, program jest zamykany");
inline const QString kCancelledText = QStringLiteral("przerwano");

// "przekroczono limit czasu (20 s)": one wait took too long.
QString timeout_text(double seconds);
// "przekroczono łączny limit czasu (60 s)": the whole exchange took too long.
QString deadline_text(double seconds);

// A transport failure reported by the HTTP client. `answer_started` tells
// a connection lost in the middle of an answer from one that never gave any.
QString network_error_text(QNetworkReply::NetworkError error, bool answer_started);

// "błąd certyfikatu TLS: certyfikat wygasł"; a handshake that failed with no
// certificate error has its own text.
QString tls_error_text(const QList<QSslError::SslError>& errors);

// "404 Błąd klienta: Not Found dla adresu: https://host/path": the code, its
// class, the reason phrase (the standard one when the server sent none, as
// HTTP/2 never does) and the address without its query.
QString status_text(int status, const QByteArray& reason, const QUrl& url);

// The standard reason phrase of a status code, or empty for an unknown code.
QByteArray standard_reason_phrase(int status);

// scheme://host[:port]/path: an address as users may see it.
QString shown_address(const QUrl& url);

}  // namespace zorva
