#pragma once

// A real PostgreSQL 15 server for the test world, made afresh in a private temporary folder
// (under TMPDIR when the server's user can reach it, else /tmp) that holds everything it
// writes, and that the destructor removes after stopping the server. It listens on 127.0.0.1 only,
// on a port it picks, and presents the shared test certificate, so a client that trusts ca_path()
// can connect with sslmode=verify-full to "localhost" or "127.0.0.1". Over TCP every role signs in
// with a SCRAM-SHA-256 password, with or without TLS; the superuser "postgres" has no password and
// reaches the server only through the unix socket in the folder, which is how sql() talks to it.
//
//   testworld::PostgresServer server;
//   QVERIFY2(server.start(), server.last_error().c_str());
//   QVERIFY2(server.create_role("zorva", "secret"), server.last_error().c_str());
//   QVERIFY2(server.create_database("archive", "zorva"), server.last_error().c_str());
//   // ...point the program at server.host(), server.port(), trusting server.ca_path()...
//   QVERIFY(server.stop());   // the server goes away in the middle of a report
//   QVERIFY(server.start());  // and comes back with the same data on the same port
//
// PostgreSQL refuses to run as root, so when the tests run as root the server and its tools
// run as the user "nobody" (group "nogroup" or whatever nobody's group is), which then owns the
// folder. The server and its tools are children of the thread that started them and are sent
// SIGQUIT when that thread ends: start the server from a thread that outlives it (the test's
// own), and a test executable that crashes leaves no server behind. Not thread-safe.

#include <sys/types.h>
#include <QProcess>
#include <string>

#include "test_certificate.h"

namespace testworld {

class PostgresServer {
  public:
    explicit PostgresServer(TestCertificate certificate = shared_test_certificate());
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // The first call makes the cluster; each call returns true once the server accepts
    // connections, false when it did not within 30 seconds or exited (see last_error()).
    // A call after stop() starts the same data on the same port.
    bool start();
    // A fast shutdown: open sessions are ended. Returns once the server has exited; false when
    // it had to be killed, or had exited by itself since start().
    bool stop();
    bool running() const;

    int port() const { return port_; }
    std::string host() const { return "127.0.0.1"; }
    std::string ca_path() const { return certificate_.ca_path; }
    // "postgresql://USER@localhost:PORT/DATABASE", then "?" and extra_query unless it is empty;
    // user and database are percent-encoded, extra_query is taken as it is.
    std::string uri(const std::string& user, const std::string& database,
                    const std::string& extra_query = "") const;

    // Runs statements as the superuser through psql, in the database "postgres" or the one
    // named: each statement on its own, stopping at the first error. psql's backslash commands
    // work too. `output` gets the rows, one a line, columns joined by "|", no header and no
    // final line break. False when psql failed; last_error() then holds what it said.
    bool sql(const std::string& statements, std::string* output = nullptr);
    bool sql_in(const std::string& database, const std::string& statements,
                std::string* output = nullptr);

    // The password is kept as a SCRAM-SHA-256 secret. Names are quoted, so they keep their case.
    bool create_role(const std::string& name, const std::string& password, bool login = true);
    bool create_database(const std::string& name, const std::string& owner);

    // Why the last call that returned false failed.
    const std::string& last_error() const { return last_error_; }

  private:
    bool make_folder();
    bool init_cluster();
    bool launch(int port);
    bool wait_until_ready();
    void prepare(QProcess& process) const;
    bool fail(const std::string& message);
    std::string log_tail() const;

    TestCertificate certificate_;
    bool as_other_user_ = false;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    std::string folder_;  // holds data/, the unix socket and server.log
    bool initialized_ = false;
    bool launched_ = false;  // started and not yet stopped by stop()
    int port_ = -1;
    mutable QProcess postgres_;  // mutable: running() collects an exit that has happened
    std::string last_error_;
};

}  // namespace testworld
