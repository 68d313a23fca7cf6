// The PostgreSQL server of the test world, met the way the program meets a server: through Qt's
// QPSQL driver with a role's own password, over TLS that checks the server's name against the
// test authority. Also what the archive tests lean on: a restart that keeps data and port, a
// server that died told apart from one that was stopped, and nothing left running or on disk
// once the server object is gone.

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>
#include <QVariant>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "postgres_server.h"
#include "test_certificate.h"

using testworld::PostgresServer;

namespace {

const std::string kRole = "zorva_reader";
const std::string kPassword = "Kalendarz'2024";  // a quote, so create_role must escape it
const std::string kDatabase = "zorva_archive";

struct Login {
    QString host = QStringLiteral("localhost");
    std::string user = kRole;
    std::string password = kPassword;
    // Written as QPSQL takes libpq options: "name=value" joined by ";".
    QString options;
};

QString verify_full(const std::string& ca_path) {
    return QStringLiteral("sslmode=verify-full;sslrootcert=%1;connect_timeout=5")
        .arg(QString::fromStdString(ca_path));
}

// One QPSQL connection, taken out of Qt's list of connections when it goes out of scope.
class Client {
  public:
    Client(int port, const Login& login) : name_(QStringLiteral("client%1").arg(++count_)) {
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
        db_.setHostName(login.host);
        db_.setPort(port);
        db_.setDatabaseName(QString::fromStdString(kDatabase));
        db_.setUserName(QString::fromStdString(login.user));
        db_.setPassword(QString::fromStdString(login.password));
        db_.setConnectOptions(login.options);
    }
    ~Client() {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }

    bool open() { return db_.open(); }
    QString error() const { return db_.lastError().text(); }

    // The first column of the first row; an invalid QVariant when the query failed.
    QVariant value(const QString& statement) {
        QSqlQuery query(db_);
        if (!query.exec(statement) || !query.next()) {
            error_ = query.lastError().text();
            return {};
        }
        return query.value(0);
    }
    QString query_error() const { return error_; }

  private:
    static inline int count_ = 0;
    QString name_;
    QSqlDatabase db_;
    QString error_;
};

const QString kUsesTls = QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()");

// The server's main process, as it names itself on the first line of postmaster.pid; 0 when
// that cannot be read. `data_directory` gets where the data lies.
pid_t postmaster_pid(PostgresServer& server, std::string* data_directory = nullptr) {
    std::string directory;
    if (!server.sql("SHOW data_directory", &directory))
        return 0;
    if (data_directory != nullptr)
        *data_directory = directory;
    long pid = 0;
    std::ifstream(directory + "/postmaster.pid") >> pid;
    return static_cast<pid_t>(pid);
}

}  // namespace

class PostgresServerTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void a_role_signs_in_with_its_password_data();
    void a_role_signs_in_with_its_password();
    void a_client_without_the_right_secret_or_trust_is_refused_data();
    void a_client_without_the_right_secret_or_trust_is_refused();
    void sql_returns_rows_and_stops_at_the_first_error();
    void the_uri_leads_a_client_to_the_role_and_database();
    void a_restarted_server_keeps_its_data_and_port();
    void a_server_that_went_away_by_itself_is_reported_and_starts_again();
    void a_destroyed_server_leaves_no_process_or_folder();

  private:
    PostgresServer server_;
};

void PostgresServerTest::initTestCase() {
    QVERIFY(QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")));
    QVERIFY2(server_.start(), server_.last_error().c_str());
    QVERIFY2(server_.create_role(kRole, kPassword), server_.last_error().c_str());
    QVERIFY2(server_.create_database(kDatabase, kRole), server_.last_error().c_str());
}

void PostgresServerTest::a_role_signs_in_with_its_password_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("options");
    QTest::addColumn<bool>("tls");
    const QString checked = verify_full(server_.ca_path());
    // 127.0.0.1 is checked against the certificate's IP entry, localhost against its DNS one.
    QTest::newRow("TLS to localhost") << QStringLiteral("localhost") << checked << true;
    QTest::newRow("TLS to 127.0.0.1") << QStringLiteral("127.0.0.1") << checked << true;
    QTest::newRow("plain TCP") << QStringLiteral("127.0.0.1")
                               << QStringLiteral("sslmode=disable;connect_timeout=5") << false;
}

void PostgresServerTest::a_role_signs_in_with_its_password() {
    QFETCH(QString, host);
    QFETCH(QString, options);
    QFETCH(bool, tls);
    Login login;
    login.host = host;
    login.options = options;
    Client client(server_.port(), login);
    QVERIFY2(client.open(), qPrintable(client.error()));
    QCOMPARE(client.value(QStringLiteral("SELECT current_user")).toString(),
             QString::fromStdString(kRole));
    const QVariant uses_tls = client.value(kUsesTls);
    QVERIFY2(uses_tls.isValid(), qPrintable(client.query_error()));
    QCOMPARE(uses_tls.toBool(), tls);

    // The password reached the server as a SCRAM secret, never as text or an MD5 hash.
    std::string secret;
    QVERIFY2(
        server_.sql("SELECT rolpassword FROM pg_authid WHERE rolname = 'zorva_reader'", &secret),
        server_.last_error().c_str());
    QVERIFY2(secret.rfind("SCRAM-SHA-256$", 0) == 0, secret.c_str());
}

void PostgresServerTest::a_client_without_the_right_secret_or_trust_is_refused_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("reason");
    const QString trusted = verify_full(server_.ca_path());
    const QString role = QString::fromStdString(kRole);
    const QString password = QString::fromStdString(kPassword);
    const QString refused = QStringLiteral("password authentication failed");
    QTest::newRow("wrong password over TLS") << role << "kalendarz'2024" << trusted << refused;
    QTest::newRow("wrong password over plain TCP")
        << role << "Kalendarz2024" << QStringLiteral("sslmode=disable;connect_timeout=5")
        << refused;
    // The superuser trusted on the socket must not be trusted over TCP.
    QTest::newRow("superuser over TCP") << "postgres"
                                        << "postgres" << trusted << refused;
    QTest::newRow("client trusting another authority")
        << role << password << verify_full(testworld::untrusted_test_certificate().ca_path)
        << QStringLiteral("certificate verify failed");
}

void PostgresServerTest::a_client_without_the_right_secret_or_trust_is_refused() {
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, options);
    QFETCH(QString, reason);
    Login login;
    login.user = user.toStdString();
    login.password = password.toStdString();
    login.options = options;
    Client client(server_.port(), login);
    QVERIFY(!client.open());
    QVERIFY2(client.error().contains(reason), qPrintable(client.error()));
}

void PostgresServerTest::sql_returns_rows_and_stops_at_the_first_error() {
    std::string rows;
    QVERIFY2(server_.sql("SELECT n, n * n FROM generate_series(1, 3) AS n", &rows),
             server_.last_error().c_str());
    QCOMPARE(rows, std::string("1|1\n2|4\n3|9"));
    QVERIFY2(server_.sql_in(kDatabase, "SELECT current_database()", &rows),
             server_.last_error().c_str());
    QCOMPARE(rows, kDatabase);

    QVERIFY(
        !server_.sql("CREATE TABLE before_error (n int);\n"
                     "SELECT 1 / 0;\n"
                     "CREATE TABLE after_error (n int);"));
    QVERIFY2(server_.last_error().find("division by zero") != std::string::npos,
             server_.last_error().c_str());
    QVERIFY2(server_.sql("SELECT to_regclass('before_error') IS NOT NULL, "
                         "to_regclass('after_error') IS NOT NULL",
                         &rows),
             server_.last_error().c_str());
    QCOMPARE(rows, std::string("t|f"));
}

void PostgresServerTest::the_uri_leads_a_client_to_the_role_and_database() {
    // A name with a space, an "@" and a capital letter: the URI must encode them, and the
    // helpers must quote them for the server to keep them as written.
    const std::string role = "Raport Reader@desk";
    const std::string database = "raporty 2024";
    QVERIFY2(server_.create_role(role, "tajne"), server_.last_error().c_str());
    QVERIFY2(server_.create_database(database, role), server_.last_error().c_str());

    const QString psql = QStandardPaths::findExecutable(QStringLiteral("psql"));
    QVERIFY2(!psql.isEmpty(), "psql is not installed");
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSWORD"), QStringLiteral("tajne"));
    client.setProcessEnvironment(environment);
    const std::string uri =
        server_.uri(role, database, "sslmode=verify-full&sslrootcert=" + server_.ca_path());
    client.start(psql, {QStringLiteral("-X"), QStringLiteral("-At"), QStringLiteral("-d"),
                        QString::fromStdString(uri), QStringLiteral("-c"),
                        QStringLiteral("SELECT current_user, current_database(), ssl "
                                       "FROM pg_stat_ssl WHERE pid = pg_backend_pid()")});
    QVERIFY(client.waitForFinished());
    QVERIFY2(client.exitCode() == 0, client.readAllStandardError().constData());
    QCOMPARE(client.readAllStandardOutput().trimmed(),
             QByteArray("Raport Reader@desk|raporty 2024|t"));
}

void PostgresServerTest::a_restarted_server_keeps_its_data_and_port() {
    // Non-ASCII text as well, so the round trip also proves the cluster and client speak UTF-8.
    QVERIFY2(server_.sql_in(kDatabase,
                            "CREATE TABLE kept (note text);\n"
                            "INSERT INTO kept VALUES ('Zażółć gęślą jaźń');\n"
                            "GRANT SELECT ON kept TO zorva_reader;"),
             server_.last_error().c_str());
    const int port = server_.port();
    Login login;
    login.options = verify_full(server_.ca_path());
    Client before(server_.port(), login);
    QVERIFY2(before.open(), qPrintable(before.error()));

    QVERIFY2(server_.stop(), server_.last_error().c_str());
    QVERIFY(!server_.running());
    // A session open across the stop is ended by it, and no new one is accepted.
    QVERIFY(!before.value(QStringLiteral("SELECT 1")).isValid());
    Client while_stopped(server_.port(), login);
    QVERIFY(!while_stopped.open());
    QVERIFY2(while_stopped.error().contains(QStringLiteral("Connection refused")),
             qPrintable(while_stopped.error()));

    QVERIFY2(server_.start(), server_.last_error().c_str());
    QCOMPARE(server_.port(), port);
    Client after(server_.port(), login);
    QVERIFY2(after.open(), qPrintable(after.error()));
    QCOMPARE(after.value(QStringLiteral("SELECT note FROM kept")).toString(),
             QStringLiteral("Zażółć gęślą jaźń"));
    QVERIFY(after.value(kUsesTls).toBool());
}

void PostgresServerTest::a_server_that_went_away_by_itself_is_reported_and_starts_again() {
    QVERIFY2(server_.sql_in(kDatabase,
                            "CREATE TABLE survived (n int);\n"
                            "INSERT INTO survived VALUES (42);\n"
                            "GRANT SELECT ON survived TO zorva_reader;"),
             server_.last_error().c_str());
    const int port = server_.port();
    const pid_t pid = postmaster_pid(server_);
    QVERIFY2(pid > 0, server_.last_error().c_str());

    // SIGQUIT, PostgreSQL's immediate shutdown, leaves the data as a crash would. The pidfd
    // turns readable once the process has exited, so stop() comes strictly after the end.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    QVERIFY2(pidfd >= 0, std::strerror(errno));
    QVERIFY(::kill(pid, SIGQUIT) == 0);
    pollfd exited{pidfd, POLLIN, 0};
    const int ready = ::poll(&exited, 1, -1);
    ::close(pidfd);
    QCOMPARE(ready, 1);

    QVERIFY(!server_.running());
    QVERIFY(!server_.stop());
    QVERIFY2(server_.last_error().find("already exited") != std::string::npos,
             server_.last_error().c_str());
    QVERIFY2(server_.stop(), server_.last_error().c_str());  // told once, not again

    QVERIFY2(server_.start(), server_.last_error().c_str());
    QCOMPARE(server_.port(), port);
    Login login;
    login.options = verify_full(server_.ca_path());
    Client client(server_.port(), login);
    QVERIFY2(client.open(), qPrintable(client.error()));
    QCOMPARE(client.value(QStringLiteral("SELECT n FROM survived")).toInt(), 42);
}

void PostgresServerTest::a_destroyed_server_leaves_no_process_or_folder() {
    std::string data_directory;
    pid_t pid = 0;
    int port = -1;
    {
        PostgresServer server;
        QVERIFY2(server.start(), server.last_error().c_str());
        pid = postmaster_pid(server, &data_directory);
        QVERIFY2(pid > 0, server.last_error().c_str());
        port = server.port();
        QVERIFY(server.create_role(kRole, kPassword));
        QVERIFY(server.create_database(kDatabase, kRole));
    }
    QVERIFY(::kill(pid, 0) != 0 && errno == ESRCH);
    // The folder that held the data, the socket and the log is gone as a whole.
    const QString folder = QFileInfo(QString::fromStdString(data_directory)).path();
    QVERIFY2(!QFileInfo::exists(folder), qPrintable(folder));

    // Nothing answers on the port any more, where the role would have been let in.
    Login login;
    login.host = QStringLiteral("127.0.0.1");
    login.options = QStringLiteral("sslmode=disable;connect_timeout=5");
    Client late(port, login);
    QVERIFY(!late.open());
    QVERIFY2(late.error().contains(QStringLiteral("Connection refused")), qPrintable(late.error()));
}

QTEST_GUILESS_MAIN(PostgresServerTest)
#include "test_postgres_server.moc"
