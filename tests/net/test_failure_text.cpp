#include <QTest>

#include "net/failure_text.h"
#include "rules/unit_space.h"

using namespace zorva;

// What the user reads for each kind of fault, word for word.
class FailureTextTest : public QObject {
    Q_OBJECT
  private slots:
    void transport_faults_data();
    void transport_faults();
    void certificate_faults_data();
    void certificate_faults();
    void error_statuses_data();
    void error_statuses();
    void limits();
};

void FailureTextTest::transport_faults_data() {
    QTest::addColumn<QNetworkReply::NetworkError>("error");
    QTest::addColumn<bool>("answer_started");
    QTest::addColumn<QString>("shown");
    QTest::newRow("refused") << QNetworkReply::ConnectionRefusedError << false
                             << "serwer odrzucił połączenie";
    QTest::newRow("no such host") << QNetworkReply::HostNotFoundError << false
                                  << "nie znaleziono serwera";
    QTest::newRow("closed before any answer") << QNetworkReply::RemoteHostClosedError << false
                                              << "serwer zamknął połączenie bez odpowiedzi";
    QTest::newRow("closed during the answer") << QNetworkReply::RemoteHostClosedError << true
                                              << "serwer przerwał połączenie w trakcie odpowiedzi";
    QTest::newRow("network down") << QNetworkReply::TemporaryNetworkFailureError << false
                                  << "brak połączenia z siecią";
    QTest::newRow("proxy") << QNetworkReply::ProxyConnectionRefusedError << false
                           << "błąd serwera pośredniczącego (proxy)";
    QTest::newRow("broken answer")
        << QNetworkReply::ProtocolFailure << true << "nieprawidłowa odpowiedź serwera";
    QTest::newRow("handshake") << QNetworkReply::SslHandshakeFailedError << false
                               << "nieudane nawiązanie połączenia TLS";
    QTest::newRow("truly unknown") << QNetworkReply::UnknownServerError << false << "Nieznany błąd";
}

void FailureTextTest::transport_faults() {
    QFETCH(QNetworkReply::NetworkError, error);
    QFETCH(bool, answer_started);
    QFETCH(QString, shown);
    QCOMPARE(network_error_text(error, answer_started), shown);
}

void FailureTextTest::certificate_faults_data() {
    QTest::addColumn<QList<QSslError::SslError>>("errors");
    QTest::addColumn<QString>("shown");
    using E = QSslError;
    QTest::newRow("expired") << QList<E::SslError>{E::CertificateExpired}
                             << "błąd certyfikatu TLS: certyfikat wygasł";
    QTest::newRow("self-signed") << QList<E::SslError>{E::SelfSignedCertificate}
                                 << "błąd certyfikatu TLS: certyfikat niezaufany";
    QTest::newRow("unknown authority, said twice")
        << QList<E::SslError>{E::UnableToGetLocalIssuerCertificate,
                              E::UnableToVerifyFirstCertificate}
        << "błąd certyfikatu TLS: certyfikat niezaufany";
    QTest::newRow("other name") << QList<E::SslError>{E::HostNameMismatch}
                                << "błąd certyfikatu TLS: certyfikat wystawiono dla innej nazwy";
    QTest::newRow("expired and other name")
        << QList<E::SslError>{E::CertificateExpired, E::HostNameMismatch}
        << "błąd certyfikatu TLS: certyfikat wygasł, certyfikat wystawiono dla innej nazwy";
    QTest::newRow("no certificate error")
        << QList<E::SslError>{} << "nieudane nawiązanie połączenia TLS";
}

void FailureTextTest::certificate_faults() {
    QFETCH(QList<QSslError::SslError>, errors);
    QFETCH(QString, shown);
    QCOMPARE(tls_error_text(errors), shown);
}

void FailureTextTest::error_statuses_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("shown");
    const QString key = QStringLiteral("?lat=52.8&key=sekret");
    QTest::newRow("server's phrase, query dropped")
        << 404 << QByteArray("Not Found") << "https://api.example/point/daily" + key
        << "404 Błąd klienta: Not Found dla adresu: https://api.example/point/daily";
    QTest::newRow("no phrase, as over HTTP/2")
        << 503 << QByteArray() << "https://api.example/point/daily" + key
        << "503 Błąd serwera: Service Unavailable dla adresu: https://api.example/point/daily";
    QTest::newRow("no phrase for an unknown code")
        << 599 << QByteArray() << "https://zorva.example/app/version.json"
        << "599 Błąd serwera dla adresu: https://zorva.example/app/version.json";
    QTest::newRow("long phrase cut") << 400 << QByteArray(200, 'x') << "https://api.example/"
                                     << "400 Błąd klienta: " + QString(59, QLatin1Char('x')) +
                                            QChar(0x2026) + " dla adresu: https://api.example/";
    QTest::newRow("user and fragment dropped")
        << 401 << QByteArray("Unauthorized") << "https://user:pass@api.example:8443/a#b"
        << "401 Błąd klienta: Unauthorized dla adresu: https://api.example:8443/a";
}

void FailureTextTest::error_statuses() {
    QFETCH(int, status);
    QFETCH(QByteArray, reason);
    QFETCH(QString, url);
    QFETCH(QString, shown);
    QCOMPARE(status_text(status, reason, QUrl(url)), shown);
}

void FailureTextTest::limits() {
    // The number and its unit are held together by a space no line breaks at.
    const QString seconds = UNIT_SPACE + QStringLiteral("s)");
    QCOMPARE(timeout_text(20), QStringLiteral("przekroczono limit czasu (20") + seconds);
    QCOMPARE(timeout_text(0.5), QStringLiteral("przekroczono limit czasu (0.5") + seconds);
    QCOMPARE(deadline_text(60), QStringLiteral("przekroczono łączny limit czasu (60") + seconds);
}

QTEST_MAIN(FailureTextTest)
#include "test_failure_text.moc"
