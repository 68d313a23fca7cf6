/*
 * Turns transport, TLS and HTTP status failures into the messages a user reads. The functions
 * depend only on their arguments and on constant tables, so they can be called in any order. A
 * failed handshake without certificate details borrows the general TLS text, and the status
 * message joins a cleaned and shortened reason phrase to an address stripped of its private parts.
 */
#include "net/failure_text.h"

#include <QStringList>
#include <map>

#include "rules/plain_text.h"
#include "rules/unit_space.h"

namespace zorva {
namespace {

// A server's reason phrase is its own text; a long one would push the
// address out of the message.
constexpr int kLongestReasonShown = 60;

// "20 s", never broken between the number and the unit.
QString seconds_text(double seconds) {
    // Six significant digits without trailing zeros: 20.0 gives "20" and 2.5 gives "2.5", while
    // 1000000 would turn into "1e+06".
    return QString::number(seconds, 'g', 6) + UNIT_SPACE + QLatin1Char('s');
}

// Codes that mean the same to a user share one phrase, which lets tls_error_text() merge them by
// comparing texts.
QString certificate_problem(QSslError::SslError error) {
    switch (error) {
        case QSslError::CertificateExpired:
            return QStringLiteral("certyfikat wygasł");
        case QSslError::CertificateNotYetValid:
            return QStringLiteral("certyfikat jeszcze nie jest ważny");
        case QSslError::HostNameMismatch:
            return QStringLiteral("certyfikat wystawiono dla innej nazwy");
        case QSslError::CertificateRevoked:
            return QStringLiteral("certyfikat unieważniony");
        case QSslError::SelfSignedCertificate:
        case QSslError::SelfSignedCertificateInChain:
        case QSslError::UnableToGetIssuerCertificate:
        case QSslError::UnableToGetLocalIssuerCertificate:
        case QSslError::UnableToVerifyFirstCertificate:
        case QSslError::CertificateUntrusted:
        case QSslError::CertificateRejected:
            return QStringLiteral("certyfikat niezaufany");
        // Takes in the codes without a phrase of their own, such as a bad signature.
        default:
            return QStringLiteral("nieprawidłowy certyfikat");
    }
}

}  // namespace

QString timeout_text(double seconds) {
    return QStringLiteral("przekroczono limit czasu (%1)").arg(seconds_text(seconds));
}

QString deadline_text(double seconds) {
    return QStringLiteral("przekroczono łączny limit czasu (%1)").arg(seconds_text(seconds));
}

// Only a connection closed by the server looks at `answer_started`; the other errors read the same
// before and during an answer.
QString network_error_text(QNetworkReply::NetworkError error, bool answer_started) {
    switch (error) {
        case QNetworkReply::ConnectionRefusedError:
            return QStringLiteral("serwer odrzucił połączenie");
        case QNetworkReply::RemoteHostClosedError:
            return answer_started
                       ? QStringLiteral("serwer przerwał połączenie w trakcie odpowiedzi")
                       : kNoAnswerText;
        case QNetworkReply::HostNotFoundError:
            return QStringLiteral("nie znaleziono serwera");
        // The length of the limit is not known here; timeout_text() is the variant that names it.
        case QNetworkReply::TimeoutError:
            return QStringLiteral("przekroczono limit czasu");
        case QNetworkReply::OperationCanceledError:
            return kCancelledText;
        case QNetworkReply::SslHandshakeFailedError:
            // Only the error code is at hand, so the empty list selects the general handshake
            // text.
            return tls_error_text({});
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::BackgroundRequestNotAllowedError:
            return QStringLiteral("brak połączenia z siecią");
        case QNetworkReply::TooManyRedirectsError:
            return kTooManyRedirectsText;
        case QNetworkReply::InsecureRedirectError:
            return kBadRedirectText;
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyConnectionClosedError:
        case QNetworkReply::ProxyNotFoundError:
        case QNetworkReply::ProxyTimeoutError:
        case QNetworkReply::ProxyAuthenticationRequiredError:
        case QNetworkReply::UnknownProxyError:
            return QStringLiteral("błąd serwera pośredniczącego (proxy)");
        case QNetworkReply::ProtocolUnknownError:
            return QStringLiteral("nieobsługiwany rodzaj adresu");
        case QNetworkReply::ProtocolInvalidOperationError:
        case QNetworkReply::ProtocolFailure:
        case QNetworkReply::UnknownContentError:
            return QStringLiteral("nieprawidłowa odpowiedź serwera");
        case QNetworkReply::UnknownNetworkError:
            return QStringLiteral("błąd sieci");
        // NoError and the codes Qt derives from HTTP statuses, such as ContentNotFoundError, also
        // end here.
        default:
            return QStringLiteral("Nieznany błąd");
    }
}

QString tls_error_text(const QList<QSslError::SslError>& errors) {
    if (errors.isEmpty()) {
        return QStringLiteral("nieudane nawiązanie połączenia TLS");
    }
    QStringList problems;
    for (const QSslError::SslError error : errors) {
        const QString problem = certificate_problem(error);
        // Phrases are compared, not codes, and the first occurrence sets the order: a self-signed,
        // an expired and an untrusted error give "certyfikat niezaufany, certyfikat wygasł".
        if (!problems.contains(problem)) {
            problems << problem;
        }
    }
    return QStringLiteral("błąd certyfikatu TLS: ") + problems.join(QStringLiteral(", "));
}

QByteArray standard_reason_phrase(int status) {
    // Built once, on the first call. It lists error statuses only, so 200 is as unknown as 418 and
    // gives an empty phrase.
    static const std::map<int, const char*> phrases = {
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {402, "Payment Required"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {406, "Not Acceptable"},
        {407, "Proxy Authentication Required"},
        {408, "Request Timeout"},
        {409, "Conflict"},
        {410, "Gone"},
        {411, "Length Required"},
        {412, "Precondition Failed"},
        {413, "Content Too Large"},
        {414, "URI Too Long"},
        {415, "Unsupported Media Type"},
        {416, "Range Not Satisfiable"},
        {417, "Expectation Failed"},
        {421, "Misdirected Request"},
        {422, "Unprocessable Content"},
        {423, "Locked"},
        {424, "Failed Dependency"},
        {425, "Too Early"},
        {426, "Upgrade Required"},
        {428, "Precondition Required"},
        {429, "Too Many Requests"},
        {431, "Request Header Fields Too Large"},
        {451, "Unavailable For Legal Reasons"},
        {500, "Internal Server Error"},
        {501, "Not Implemented"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
        {505, "HTTP Version Not Supported"},
        {506, "Variant Also Negotiates"},
        {507, "Insufficient Storage"},
        {508, "Loop Detected"},
        {510, "Not Extended"},
        {511, "Network Authentication Required"},
    };
    const auto phrase = phrases.find(status);
    return phrase == phrases.end() ? QByteArray() : QByteArray(phrase->second);
}

QString shown_address(const QUrl& url) {
    // User info goes as well as the query, since it can hold a password. The result is decoded for
    // reading and is not meant to be parsed back into a request address.
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toDisplayString();
}

QString status_text(int status, const QByteArray& reason, const QUrl& url) {
    // Expects an error status, which raise_for_status() checks before calling: 404 is the client's
    // and 503 the server's, but anything below 400 would be called a client error too.
    const QString kind =
        status < 500 ? QStringLiteral("Błąd klienta") : QStringLiteral("Błąd serwera");
    // simplified() runs last, turning line breaks into single spaces and trimming the ends, so a
    // phrase made only of blanks counts as empty and gets the standard one.
    QString phrase = without_format_controls(QString::fromUtf8(reason)).simplified();
    if (phrase.isEmpty()) {
        phrase = QString::fromLatin1(standard_reason_phrase(status));
    }
    if (phrase.size() > kLongestReasonShown) {
        // The ellipsis takes the place of one character: 60 characters stay whole, while 61 become
        // 59 plus the ellipsis, again 60.
        phrase = phrase.left(kLongestReasonShown - 1) + QChar(0x2026);
    }
    // `kind` and `phrase` are filled in by one arg() call, so a "%1" inside the server's phrase
    // stays plain text. An unknown code without a phrase drops the colon.
    const QString head = phrase.isEmpty()
                             ? QStringLiteral("%1 %2").arg(status).arg(kind)
                             : QStringLiteral("%1 %2: %3").arg(status).arg(kind, phrase);
    // The address is appended rather than passed through arg(), which could take an escape such as
    // "%20" in it for a place marker.
    return head + QStringLiteral(" dla adresu: ") + shown_address(url);
}

}  // namespace zorva
