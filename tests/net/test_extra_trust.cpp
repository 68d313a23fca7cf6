/*
 * Checks the two decisions behind accepting a server whose authority the system does not know.
 * only_unknown_authority looks at the TLS errors and says whether an unknown issuer is all that is
 * wrong. chain_trusted_by then judges the server's chain against a list of extra authorities and
 * the host name asked for. Both are called directly with error lists and certificate files,
 * without a connection.
 */
#include <QSslCertificate>
#include <QSslError>
#include <QTest>

#include "net/extra_trust.h"
#include "test_certificate.h"

using namespace zorva;

namespace {

// Reads every certificate in the file; a file that is missing or holds none gives an empty list.
QList<QSslCertificate> pem(const std::string& path) {
    return QSslCertificate::fromPath(QString::fromStdString(path), QSsl::Pem);
}

}  // namespace

class ExtraTrustTest : public QObject {
    Q_OBJECT
  private slots:
    void only_an_unknown_authority_may_be_overlooked_data();
    void only_an_unknown_authority_may_be_overlooked();
    void chain_must_lead_to_an_extra_authority_under_the_name_asked_data();
    void chain_must_lead_to_an_extra_authority_under_the_name_asked();
};

void ExtraTrustTest::only_an_unknown_authority_may_be_overlooked_data() {
    QTest::addColumn<QList<int>>("errors");
    QTest::addColumn<bool>("overlooked");
    // Lets the error lists be written as plain braces; the enum values turn into int, the type of
    // the column.
    const auto row = [](const char* name, QList<int> errors, bool overlooked) {
        QTest::newRow(name) << errors << overlooked;
    };
    // With no errors there is nothing to overlook, so the answer is false and not a yes by
    // default.
    row("no error at all", {}, false);
    row("issuer not in the store",
        {QSslError::UnableToGetLocalIssuerCertificate, QSslError::UnableToVerifyFirstCertificate},
        true);
    row("authority sent along", {QSslError::SelfSignedCertificateInChain}, true);
    row("self-signed server", {QSslError::SelfSignedCertificate}, true);
    // One error of another kind is enough to refuse, even beside an unknown issuer that would pass
    // alone.
    row("unknown issuer and the wrong name",
        {QSslError::UnableToGetLocalIssuerCertificate, QSslError::HostNameMismatch}, false);
    row("unknown issuer and expired",
        {QSslError::UnableToGetLocalIssuerCertificate, QSslError::CertificateExpired}, false);
    row("bad signature", {QSslError::CertificateSignatureFailed}, false);
    row("revoked", {QSslError::CertificateRevoked}, false);
}

void ExtraTrustTest::only_an_unknown_authority_may_be_overlooked() {
    QFETCH(QList<int>, errors);
    QFETCH(bool, overlooked);
    QList<QSslError> found;
    for (const int error : errors) {
        found << QSslError(static_cast<QSslError::SslError>(error));
    }
    QCOMPARE(only_unknown_authority(found), overlooked);
}

// The test certificate is made out to localhost and 127.0.0.1. A row is trusted when both the
// authority and the host fit; the others change one of the two, so each refusal has a single
// cause.
void ExtraTrustTest::chain_must_lead_to_an_extra_authority_under_the_name_asked_data() {
    QTest::addColumn<QString>("authority");
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("trusted");
    QTest::newRow("its authority, its name") << "own"
                                             << "localhost" << true;
    QTest::newRow("its authority, its address") << "own"
                                                << "127.0.0.1" << true;
    QTest::newRow("its authority, another name") << "own"
                                                 << "example.org" << false;
    QTest::newRow("its authority, another address") << "own"
                                                    << "127.0.0.2" << false;
    QTest::newRow("another authority") << "other"
                                       << "localhost" << false;
    QTest::newRow("no authority") << "none"
                                  << "localhost" << false;
    QTest::newRow("itself as the authority") << "itself"
                                             << "localhost" << false;
}

void ExtraTrustTest::chain_must_lead_to_an_extra_authority_under_the_name_asked() {
    QFETCH(QString, authority);
    QFETCH(QString, host);
    QFETCH(bool, trusted);
    const testworld::TestCertificate& server = testworld::shared_test_certificate();
    const QList<QSslCertificate> chain = pem(server.cert_path);
    // Without this check an unreadable certificate file would let the rows that expect a refusal
    // pass for the wrong reason.
    QVERIFY(!chain.isEmpty());
    // Stays empty for "none", which has no branch below: with no extra authorities, no chain is
    // accepted.
    QList<QSslCertificate> authorities;
    if (authority == QLatin1String("own")) {
        authorities = pem(server.ca_path);
    } else if (authority == QLatin1String("other")) {
        // A real authority, but not the one that signed this chain.
        authorities = pem(testworld::untrusted_test_certificate().ca_path);
    } else if (authority == QLatin1String("itself")) {
        // A server certificate is no authority for its own chain.
        authorities = chain;
    }
    // Checked first with the server's own chain and then with its authority appended. The second
    // call must give the same answer, so in the "none" and "other" rows an authority that the
    // server supplies itself does not earn trust.
    QCOMPARE(chain_trusted_by(chain, authorities, host), trusted);
    // The authority sent along by the server changes nothing.
    QCOMPARE(chain_trusted_by(chain + pem(server.ca_path), authorities, host), trusted);
}

QTEST_GUILESS_MAIN(ExtraTrustTest)
#include "test_extra_trust.moc"
