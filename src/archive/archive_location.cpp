#include "archive/archive_location.h"

#include <QRegularExpression>
#include <QUrl>
#include <memory>

#include "archive/libpq_library.h"

namespace zorva {
namespace {

// What the program sets unless the setting says otherwise: a server that
// does not answer costs a few seconds, never the person's whole wait.
const std::pair<const char*, const char*> kOwnBounds[] = {
    {"connect_timeout", "3"},     {"tcp_user_timeout", "5000"}, {"keepalives_idle", "5"},
    {"keepalives_interval", "2"}, {"keepalives_count", "2"},    {"application_name", "ZORVA"},
};
// Server-side bounds, sent at connection: a statement or a lock wait that
// would hang the program ends with an error instead.
const char kOwnServerOptions[] = "-c statement_timeout=10000 -c lock_timeout=5000";

bool names_a_server(const QString& setting) {
    static const QRegularExpression keyword(QStringLiteral("^\\s*[A-Za-z_]+\\s*="));
    return setting.startsWith(QLatin1String("postgresql://")) ||
           setting.startsWith(QLatin1String("postgres://")) || keyword.match(setting).hasMatch();
}

// A value as libpq's keyword=value syntax reads it back.
QString quoted(QString value) {
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    value.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

}  // namespace

QString ServerAddress::display() const {
    for (const auto& [keyword, value] : options) {
        if (keyword == QLatin1String("service") && host.isEmpty()) {
            return QStringLiteral("usługa %1").arg(value);
        }
    }
    QString text = user.isEmpty() ? QString() : user + QLatin1Char('@');
    text += host.isEmpty() ? QStringLiteral("localhost") : host;
    if (!port.isEmpty()) {
        text += QLatin1Char(':') + port;
    }
    if (!database.isEmpty()) {
        text += QLatin1Char('/') + database;
    }
    return text;
}

ArchiveLocation archive_location(const QString& setting) {
    ArchiveLocation location;
    const QString trimmed = setting.trimmed();
    if (trimmed.isEmpty()) {
        return location;
    }
    if (!names_a_server(trimmed)) {
        location.kind = ArchiveLocation::Kind::File;
        location.file = trimmed;
        return location;
    }
    const LibPq* const client = libpq();
    if (client == nullptr) {
        location.kind = ArchiveLocation::Kind::Invalid;
        location.problem = QStringLiteral("brak biblioteki PostgreSQL (libpq, pakiet libpq5)");
        return location;
    }
    char* error = nullptr;
    const std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> parsed(
        client->conninfo_parse(trimmed.toUtf8().constData(), &error), client->conninfo_free);
    if (!parsed) {
        location.kind = ArchiveLocation::Kind::Invalid;
        // libpq's words quote the part it could not read, which may be a
        // password: only a message that names an unknown keyword is passed on.
        const QString said = error ? QString::fromUtf8(error).trimmed() : QString();
        location.problem = said.startsWith(QLatin1String("invalid connection option"))
                               ? said
                               : QStringLiteral("nieprawidłowa składnia adresu serwera");
        client->freemem(error);
        return location;
    }
    location.kind = ArchiveLocation::Kind::Server;
    ServerAddress& server = location.server;
    for (const PQconninfoOption* option = parsed.get(); option->keyword; ++option) {
        if (!option->val) {
            continue;
        }
        const QString keyword = QString::fromUtf8(option->keyword);
        const QString value = QString::fromUtf8(option->val);
        if (keyword == QLatin1String("host")) {
            server.host = value;
        } else if (keyword == QLatin1String("port")) {
            server.port = value;
        } else if (keyword == QLatin1String("dbname")) {
            server.database = value;
        } else if (keyword == QLatin1String("user")) {
            server.user = value;
        } else if (keyword == QLatin1String("password")) {
            server.password = value;
        } else {
            server.options.emplace_back(keyword, value);
        }
    }
    return location;
}

QString server_connect_options(const ServerAddress& server) {
    QStringList parts;
    QString server_options = QString::fromLatin1(kOwnServerOptions);
    const auto given = [&server](const char* keyword) {
        for (const auto& option : server.options) {
            if (option.first == QLatin1String(keyword)) {
                return true;
            }
        }
        return false;
    };
    // Every part goes as a keyword of libpq's own, so that a port list or a
    // socket folder reaches it as written.
    std::vector<std::pair<QString, QString>> all = {{QStringLiteral("host"), server.host},
                                                    {QStringLiteral("port"), server.port},
                                                    {QStringLiteral("dbname"), server.database},
                                                    {QStringLiteral("user"), server.user}};
    all.insert(all.end(), server.options.begin(), server.options.end());
    for (const auto& [keyword, value] : all) {
        if (value.isEmpty()) {
            continue;
        }
        if (value.contains(QLatin1Char(';'))) {
            return {};
        }
        if (keyword == QLatin1String("options")) {
            // The setting's own come last, so that they win.
            server_options += QLatin1Char(' ') + value;
            continue;
        }
        parts << keyword + QLatin1Char('=') + quoted(value);
    }
    for (const auto& [keyword, value] : kOwnBounds) {
        if (!given(keyword)) {
            parts << QString::fromLatin1(keyword) + QLatin1Char('=') +
                         quoted(QString::fromLatin1(value));
        }
    }
    parts << QStringLiteral("options=") + quoted(server_options);
    return parts.join(QLatin1Char(';'));
}

QString server_uri(const QString& host, int port, const QString& database, const QString& user) {
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    url.setUserName(user);
    url.setHost(host);
    if (port > 0) {
        url.setPort(port);
    }
    url.setPath(QLatin1Char('/') + database);
    return url.toString(QUrl::FullyEncoded);
}

}  // namespace zorva
