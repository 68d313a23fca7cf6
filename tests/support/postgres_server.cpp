#include "postgres_server.h"

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

namespace testworld {
namespace {

namespace fs = std::filesystem;

const char kBinDir[] = "/usr/lib/postgresql/15/bin/";
const char kSuperuser[] = "postgres";
const char kServerUser[] = "nobody";
constexpr int kPortAttempts = 3;
constexpr std::chrono::seconds kReadyTimeout{30};
constexpr int kToolTimeoutMs = 120000;
constexpr int kShutdownTimeoutMs = 30000;

QString program(const char* name) {
    return QString::fromLatin1(kBinDir) + QString::fromLatin1(name);
}

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

std::string quote_identifier(const std::string& name) {
    std::string quoted = "\"";
    for (const char c : name) {
        quoted += c;
        if (c == '"')
            quoted += c;
    }
    return quoted + "\"";
}

// standard_conforming_strings is on, so a backslash needs no escaping.
std::string quote_literal(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c;
        if (c == '\'')
            quoted += c;
    }
    return quoted + "'";
}

std::string percent_encode(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const unsigned char c : text) {
        if (std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 0x0f];
        }
    }
    return encoded;
}

// A port nothing listens on now; another program may still take it before the server does,
// which start() survives by trying again.
int free_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

// Whether a user who is neither owner nor in the group can reach `dir`: the server account
// must get through every parent of its folder.
bool searchable_by_others(fs::path dir) {
    for (;;) {
        struct stat info {};
        if (::stat(dir.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0)
            return false;
        if (!dir.has_relative_path())
            return true;
        dir = dir.parent_path();
    }
}

// The folder also holds the unix socket: its path goes into unix_socket_directories, a
// comma-separated list, and the socket's full path must fit in sun_path.
bool fits_socket_path(const std::string& folder) {
    const std::string socket = folder + "/.s.PGSQL.65535";
    if (socket.size() >= sizeof(sockaddr_un::sun_path))
        return false;
    for (const char c : folder) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0 && std::strchr("/._-", c) == nullptr) {
            return false;
        }
    }
    return true;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string trimmed(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0)
        text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])) != 0)
        ++start;
    return text.substr(start);
}

std::string describe_exit(const QProcess& process) {
    if (process.error() == QProcess::FailedToStart)
        return process.errorString().toStdString();
    if (process.exitStatus() == QProcess::CrashExit)
        return "killed by a signal";
    return "exit code " + std::to_string(process.exitCode());
}

// Only the superuser's socket is trusted; it lies in the private folder. Over TCP every role
// proves its password with SCRAM, with TLS or without, since the program may be set up either
// way and its tests try both.
const char kHostRules[] =
    "local     all  all                 trust\n"
    "hostssl   all  all  127.0.0.1/32  scram-sha-256\n"
    "hostnossl all  all  127.0.0.1/32  scram-sha-256\n";

}  // namespace

PostgresServer::PostgresServer(TestCertificate certificate) : certificate_(std::move(certificate)) {
    if (::geteuid() == 0) {
        as_other_user_ = true;
        if (const passwd* account = ::getpwnam(kServerUser)) {
            uid_ = account->pw_uid;
            gid_ = account->pw_gid;
        }
    }
}

PostgresServer::~PostgresServer() {
    stop();
    if (!folder_.empty()) {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
}

bool PostgresServer::running() const {
    // Without an event loop QProcess learns of the exit only when asked to wait for it.
    if (postgres_.state() != QProcess::NotRunning)
        postgres_.waitForFinished(0);
    return postgres_.state() != QProcess::NotRunning;
}

bool PostgresServer::start() {
    if (running())
        return true;
    if (as_other_user_ && uid_ == 0)
        return fail(std::string("no user \"") + kServerUser + "\" to run PostgreSQL as");
    if (::access(program("postgres").toLocal8Bit().constData(), X_OK) != 0)
        return fail(std::string("PostgreSQL 15 is not installed: no ") + kBinDir + "postgres");
    if (folder_.empty() && !make_folder())
        return false;
    if (!initialized_ && !init_cluster())
        return false;

    // Once the server has run, its port stays: clients of a restarted server keep their address.
    const bool port_fixed = port_ > 0;
    for (int attempt = 0; attempt < (port_fixed ? 1 : kPortAttempts); ++attempt) {
        const int port = port_fixed ? port_ : free_port();
        if (port <= 0)
            return fail("no free port on 127.0.0.1");
        if (!launch(port))
            return false;
        if (wait_until_ready()) {
            port_ = port;
            return true;
        }
        if (running()) {
            stop();
            return fail("the server was not ready within 30 seconds\n" + log_tail());
        }
        launched_ = false;  // it exited, which wait_until_ready() has told
    }
    return false;
}

bool PostgresServer::stop() {
    if (!running()) {
        if (!launched_)
            return true;
        // Nobody asked it to go: it crashed or was killed.
        launched_ = false;
        return fail("the server had already exited with " + describe_exit(postgres_) + "\n" +
                    log_tail());
    }
    launched_ = false;
    const pid_t pid = static_cast<pid_t>(postgres_.processId());
    // SIGINT is PostgreSQL's fast shutdown: sessions are ended, data is written out cleanly.
    ::kill(pid, SIGINT);
    if (postgres_.waitForFinished(kShutdownTimeoutMs)) {
        if (postgres_.exitStatus() == QProcess::NormalExit && postgres_.exitCode() == 0)
            return true;
        return fail("the server stopped with " + describe_exit(postgres_) + "\n" + log_tail());
    }
    // SIGQUIT is the immediate shutdown, which still takes the server's children with it.
    ::kill(pid, SIGQUIT);
    if (!postgres_.waitForFinished(kShutdownTimeoutMs)) {
        postgres_.kill();
        postgres_.waitForFinished(kShutdownTimeoutMs);
    }
    return fail("the server ignored a fast shutdown\n" + log_tail());
}

std::string PostgresServer::uri(const std::string& user, const std::string& database,
                                const std::string& extra_query) const {
    std::string text = "postgresql://" + percent_encode(user) +
                       "@localhost:" + std::to_string(port_) + "/" + percent_encode(database);
    if (!extra_query.empty())
        text += "?" + extra_query;
    return text;
}

bool PostgresServer::sql(const std::string& statements, std::string* output) {
    return sql_in("postgres", statements, output);
}

bool PostgresServer::sql_in(const std::string& database, const std::string& statements,
                            std::string* output) {
    if (!running())
        return fail("the server is not running");
    QProcess psql;
    prepare(psql);
    // Statements come on standard input, where psql sends each one alone (so CREATE DATABASE
    // works next to others) and stops at the first error.
    psql.start(program("psql"),
               {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"),
                QStringLiteral("-t"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                QStringLiteral("-h"), q(folder_), QStringLiteral("-p"), QString::number(port_),
                QStringLiteral("-U"), QString::fromLatin1(kSuperuser), QStringLiteral("-d"),
                q(database), QStringLiteral("-f"), QStringLiteral("-")});
    if (!psql.waitForStarted())
        return fail("psql: " + psql.errorString().toStdString());
    psql.write(statements.data(), static_cast<qint64>(statements.size()));
    psql.closeWriteChannel();
    if (!psql.waitForFinished(kToolTimeoutMs)) {
        psql.kill();
        psql.waitForFinished();
        return fail("psql did not finish within two minutes");
    }
    const QByteArray errors = psql.readAllStandardError();
    if (psql.exitStatus() != QProcess::NormalExit || psql.exitCode() != 0)
        return fail("psql: " + describe_exit(psql) + ": " + errors.toStdString());
    if (output != nullptr) {
        QByteArray rows = psql.readAllStandardOutput();
        if (rows.endsWith('\n'))
            rows.chop(1);
        *output = rows.toStdString();
    }
    return true;
}

bool PostgresServer::create_role(const std::string& name, const std::string& password, bool login) {
    return sql("CREATE ROLE " + quote_identifier(name) + (login ? " LOGIN" : " NOLOGIN") +
               " PASSWORD " + quote_literal(password) + ";");
}

bool PostgresServer::create_database(const std::string& name, const std::string& owner) {
    return sql("CREATE DATABASE " + quote_identifier(name) + " OWNER " + quote_identifier(owner) +
               ";");
}

bool PostgresServer::make_folder() {
    // TMPDIR is honoured when the server can use it; otherwise /tmp, which every user can
    // reach and whose paths are short enough for a socket.
    std::string base = "/tmp";
    std::error_code error;
    const fs::path preferred = fs::temp_directory_path(error);
    if (!error && fits_socket_path(preferred.string() + "/testworld-pg-XXXXXX") &&
        (!as_other_user_ || searchable_by_others(preferred))) {
        base = preferred.string();
    }
    std::string dir = base + "/testworld-pg-XXXXXX";
    if (::mkdtemp(dir.data()) == nullptr)
        return fail("cannot make a folder in " + base + ": " + std::strerror(errno));
    folder_ = dir;
    if (as_other_user_ && ::chown(dir.c_str(), uid_, gid_) != 0)
        return fail("cannot give " + dir + " to " + kServerUser + ": " + std::strerror(errno));
    return true;
}

bool PostgresServer::init_cluster() {
    const std::string data = folder_ + "/data";
    QProcess initdb;
    prepare(initdb);
    initdb.setProcessChannelMode(QProcess::MergedChannels);
    // --no-sync: nothing here has to survive a power cut, and syncing a whole cluster takes
    // seconds on a busy disk.
    initdb.start(
        program("initdb"),
        {QStringLiteral("-D"), q(data), QStringLiteral("-U"), QString::fromLatin1(kSuperuser),
         QStringLiteral("--auth-local=trust"), QStringLiteral("--auth-host=scram-sha-256"),
         QStringLiteral("--encoding=UTF8"), QStringLiteral("--locale=C.UTF-8"),
         QStringLiteral("--no-sync"), QStringLiteral("--no-instructions")});
    const bool finished = initdb.waitForFinished(kToolTimeoutMs);
    if (!finished || initdb.exitStatus() != QProcess::NormalExit || initdb.exitCode() != 0) {
        if (!finished) {
            initdb.kill();
            initdb.waitForFinished();
        }
        std::error_code ignored;
        fs::remove_all(data, ignored);  // so that the next start() can try again
        return fail("initdb: " + describe_exit(initdb) + ": " +
                    initdb.readAllStandardOutput().toStdString());
    }

    std::ofstream rules(data + "/pg_hba.conf", std::ios::trunc);
    rules << kHostRules;
    rules.close();
    if (!rules)
        return fail("cannot write " + data + "/pg_hba.conf");

    // The server reads its key only when it owns the file and nobody else may read it.
    const std::pair<std::string, std::string> copies[] = {
        {certificate_.cert_path, data + "/server.crt"},
        {certificate_.key_path, data + "/server.key"}};
    for (const auto& [from, to] : copies) {
        std::error_code error;
        fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
        if (!error)
            fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, error);
        if (!error && as_other_user_ && ::chown(to.c_str(), uid_, gid_) != 0)
            error.assign(errno, std::generic_category());
        if (error)
            return fail("cannot copy " + from + " to " + to + ": " + error.message());
    }
    initialized_ = true;
    return true;
}

bool PostgresServer::launch(int port) {
    prepare(postgres_);
    // The server's own output goes to a file rather than a pipe that nobody reads; the file
    // is opened by this process, so the server account need not be able to create it.
    const QString log = q(folder_ + "/server.log");
    postgres_.setStandardOutputFile(log, QIODevice::Append);
    postgres_.setStandardErrorFile(log, QIODevice::Append);
    // Settings on the command line rather than in postgresql.conf, so that nothing of the
    // Debian defaults (such as a socket in /var/run) can apply. fsync=off: a test never
    // needs the data after a crash, only after a clean stop.
    const QStringList settings = {
        QStringLiteral("listen_addresses=127.0.0.1"),
        QStringLiteral("unix_socket_directories=") + q(folder_),
        QStringLiteral("ssl=on"),
        QStringLiteral("ssl_cert_file=server.crt"),
        QStringLiteral("ssl_key_file=server.key"),
        QStringLiteral("password_encryption=scram-sha-256"),
        QStringLiteral("fsync=off"),
    };
    QStringList arguments = {QStringLiteral("-D"), q(folder_ + "/data"), QStringLiteral("-p"),
                             QString::number(port)};
    for (const QString& setting : settings)
        arguments << QStringLiteral("-c") << setting;
    postgres_.start(program("postgres"), arguments);
    if (!postgres_.waitForStarted())
        return fail("postgres: " + postgres_.errorString().toStdString());
    launched_ = true;
    return true;
}

bool PostgresServer::wait_until_ready() {
    // postmaster.pid names the server's process on its first line and, from PostgreSQL 10 on,
    // its state on the eighth: "ready" once it accepts connections.
    const std::string pid_file = folder_ + "/data/postmaster.pid";
    const std::string pid = std::to_string(postgres_.processId());
    const auto deadline = std::chrono::steady_clock::now() + kReadyTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!running() || postgres_.waitForFinished(20))
            return fail("the server exited with " + describe_exit(postgres_) + "\n" + log_tail());
        const std::vector<std::string> lines = lines_of(read_file(pid_file));
        if (lines.size() >= 8 && trimmed(lines[0]) == pid && trimmed(lines[7]) == "ready")
            return true;
    }
    return false;
}

void PostgresServer::prepare(QProcess& process) const {
    // Nothing of the caller's libpq settings (PGHOST, PGPASSWORD, ...) may steer the tools,
    // and whatever they write to a home folder stays in ours.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : environment.keys()) {
        if (name.startsWith(QLatin1String("PG")))
            environment.remove(name);
    }
    environment.insert(QStringLiteral("HOME"), q(folder_));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("PGCLIENTENCODING"), QStringLiteral("UTF8"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(q(folder_));

    // Runs in the child between fork and exec, so only system calls. The parent-death signal
    // is set after the change of user, which would clear it, and is kept across exec.
    const bool switch_user = as_other_user_;
    const uid_t uid = uid_;
    const gid_t gid = gid_;
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([switch_user, uid, gid, parent] {
        if (switch_user && (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 ||
                            ::setresuid(uid, uid, uid) != 0)) {
            ::_exit(126);
        }
        ::prctl(PR_SET_PDEATHSIG, SIGQUIT);
        if (::getppid() != parent)
            ::_exit(126);
    });
}

bool PostgresServer::fail(const std::string& message) {
    last_error_ = message;
    return false;
}

std::string PostgresServer::log_tail() const {
    constexpr std::size_t kShown = 2000;
    const std::string log = read_file(folder_ + "/server.log");
    return log.size() > kShown ? "..." + log.substr(log.size() - kShown) : log;
}

}  // namespace testworld
