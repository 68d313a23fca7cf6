#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace zorva {

// A PostgreSQL server as libpq names it: the parts Qt SQL takes on their own
// and every other keyword given (sslmode, sslrootcert, service…).
struct ServerAddress {
    QString host;
    QString port;
    QString database;
    QString user;
    // Only when the setting itself carries one; the program never writes it there.
    QString password;
    std::vector<std::pair<QString, QString>> options;

    // For a person: "user@host:port/database", or the service's name; never a password.
    QString display() const;
};

// Where the archive setting (ARCHIVE) points: nothing (the default file on
// this computer), a file path, or a PostgreSQL server given as a connection
// URI ("postgresql://user@host:5432/zorva?sslmode=verify-full") or as
// libpq's keywords ("service=biuro", "host=… dbname=…").
struct ArchiveLocation {
    enum class Kind { DefaultFile, File, Server, Invalid };
    Kind kind = Kind::DefaultFile;
    QString file;
    ServerAddress server;
    QString problem;  // why an Invalid setting cannot be used
};
ArchiveLocation archive_location(const QString& setting);

// The connection options Qt SQL's PostgreSQL driver is given: every keyword
// of `server` but the password (the driver takes that on its own), quoted as
// libpq reads them, with bounds of the program's own where the setting sets
// none: a few seconds to connect, a dead link noticed within seconds, no
// statement that runs for ever. Empty when a value holds a semicolon, which
// the driver cannot pass on.
QString server_connect_options(const ServerAddress& server);

// A connection URI for a server chosen in the archive window, with no
// password: "postgresql://user@host:port/database", parts percent-encoded.
QString server_uri(const QString& host, int port, const QString& database, const QString& user);

}  // namespace zorva
