// A CA file adds authorities to those of the system store; it never takes
// the system store's place. Each case runs trust_probe, which sees a system
// store holding one authority of the test's own.

#include <openssl/pem.h>
#include <openssl/x509.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>

#include "test_certificate.h"
#include "test_server.h"

namespace {

constexpr int kCannotIsolate = 77;

// The name OpenSSL looks an authority up by in a hashed folder: its subject's
// hash and ".0".
QString hashed_name(const std::string& pem_path) {
    FILE* file = std::fopen(pem_path.c_str(), "r");
    if (!file) {
        return {};
    }
    X509* authority = PEM_read_X509(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    if (!authority) {
        return {};
    }
    const unsigned long hash = X509_subject_name_hash(authority);
    X509_free(authority);
    return QStringLiteral("%1.0").arg(static_cast<qulonglong>(hash), 8, 16, QLatin1Char('0'));
}

struct ProbeRun {
    int exit_code = -1;
    QStringList lines;
    QString errors;
};

}  // namespace

class SystemTrustTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanupTestCase();
    void ca_file_adds_to_the_system_store_data();
    void ca_file_adds_to_the_system_store();

  private:
    ProbeRun probe(const QStringList& arguments);

    QTemporaryDir store_;
    testworld::TestCertificate system_authority_;
    std::unique_ptr<testworld::TestServer> system_trusted_;  // its authority is in the store
    std::unique_ptr<testworld::TestServer> file_trusted_;    // its authority is in the CA file
    std::unique_ptr<testworld::TestServer> unknown_;         // its authority is nowhere
};

void SystemTrustTest::initTestCase() {
    system_authority_ = testworld::create_test_certificate();
    system_trusted_ = std::make_unique<testworld::TestServer>(system_authority_);
    file_trusted_ = std::make_unique<testworld::TestServer>(testworld::shared_test_certificate());
    unknown_ = std::make_unique<testworld::TestServer>(testworld::untrusted_test_certificate());
    for (testworld::TestServer* server :
         {system_trusted_.get(), file_trusted_.get(), unknown_.get()}) {
        QVERIFY(server->start());
        server->set_fallback(testworld::Reply::with_status(200));
    }

    QVERIFY(store_.isValid());
    const QString name = hashed_name(system_authority_.ca_path);
    QVERIFY(!name.isEmpty());
    QVERIFY(QFile::copy(QString::fromStdString(system_authority_.ca_path), store_.filePath(name)));

    const ProbeRun check = probe({QStringLiteral("-")});
    if (check.exit_code == kCannotIsolate) {
        QSKIP("no mount namespace can be made here to stand in for the system store");
    }
    QVERIFY2(check.exit_code == 0, qPrintable(check.errors));
}

void SystemTrustTest::cleanupTestCase() {
    system_trusted_.reset();
    file_trusted_.reset();
    unknown_.reset();
    testworld::remove_test_certificate(system_authority_);
}

ProbeRun SystemTrustTest::probe(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(ZORVA_TRUST_PROBE), QStringList{store_.path()} + arguments);
    ProbeRun run;
    if (!process.waitForFinished(60000) || process.error() != QProcess::UnknownError ||
        process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        run.errors = QStringLiteral("trust_probe did not run to its end: ") + process.errorString();
        return run;
    }
    run.exit_code = process.exitCode();
    run.lines = QString::fromUtf8(process.readAllStandardOutput())
                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

void SystemTrustTest::ca_file_adds_to_the_system_store_data() {
    QTest::addColumn<QString>("ca_file");      // "-": none
    QTest::addColumn<QStringList>("answers");  // system-trusted, file-trusted, unknown server
    const QString ca_file = QString::fromStdString(testworld::shared_test_certificate().ca_path);
    QTest::newRow("with a CA file") << ca_file << QStringList{"ok", "ok", "failed tls"};
    QTest::newRow("without one") << QStringLiteral("-")
                                 << QStringList{"ok", "failed tls", "failed tls"};
}

void SystemTrustTest::ca_file_adds_to_the_system_store() {
    QFETCH(QString, ca_file);
    QFETCH(QStringList, answers);
    const ProbeRun run = probe({ca_file, QString::fromStdString(system_trusted_->base_url()),
                                QString::fromStdString(file_trusted_->base_url()),
                                QString::fromStdString(unknown_->base_url())});
    QVERIFY2(run.exit_code == 0, qPrintable(run.errors));
    QCOMPARE(run.lines, answers);
}

QTEST_MAIN(SystemTrustTest)
#include "test_system_trust.moc"
