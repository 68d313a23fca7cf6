#include <QFile>
#include <QTest>

#include "archive/archive_location.h"

using namespace zorva;

// The archive setting is read as libpq reads a connection string, and what
// the driver is given keeps every value whole.
class ArchiveLocationTest : public QObject {
    Q_OBJECT
  private slots:
    // First, while nothing has named a server yet.
    void libpq_is_loaded_only_once_a_server_is_named();
    void settings_data();
    void settings();
    void options_keep_values_whole();
    void own_bounds_give_way_to_the_settings();
    void uri_from_the_window();
};

namespace {

bool libpq_mapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libpq.so");
}

}  // namespace

// A program that keeps its archive in a file never maps libpq and what it
// brings along (Kerberos, LDAP, GnuTLS).
void ArchiveLocationTest::libpq_is_loaded_only_once_a_server_is_named() {
    QVERIFY(!libpq_mapped());
    QCOMPARE(archive_location(QString()).kind, ArchiveLocation::Kind::DefaultFile);
    QCOMPARE(archive_location(QStringLiteral("/srv/dane/archiwum.sqlite")).kind,
             ArchiveLocation::Kind::File);
    QVERIFY(!libpq_mapped());
    const ArchiveLocation server =
        archive_location(QStringLiteral("host=db.example.pl dbname=zorva"));
    QCOMPARE(server.kind, ArchiveLocation::Kind::Server);
    QCOMPARE(server.server.host, QStringLiteral("db.example.pl"));
    QVERIFY(libpq_mapped());
}

void ArchiveLocationTest::settings_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("seen");     // file path, server display, or "" for the default
    QTest::addColumn<QString>("options");  // keyword=value beyond the five parts, "|" between

    using K = ArchiveLocation::Kind;
    QTest::newRow("nothing") << "  " << int(K::DefaultFile) << ""
                             << "";
    QTest::newRow("absolute file")
        << "/srv/dane/archiwum.sqlite" << int(K::File) << "/srv/dane/archiwum.sqlite"
        << "";
    QTest::newRow("relative file") << "./dane=2025.sqlite" << int(K::File) << "./dane=2025.sqlite"
                                   << "";
    // Read as keywords, and no keyword of libpq's: never a file made by mistake.
    QTest::newRow("file that reads as a keyword") << "dane=2025.sqlite" << int(K::Invalid) << ""
                                                  << "";
    QTest::newRow("uri") << "postgresql://biuro@db.example.pl:5433/zorva?sslmode=verify-full"
                            "&sslrootcert=/etc/ssl/moje%20ca.pem"
                         << int(K::Server) << "biuro@db.example.pl:5433/zorva"
                         << "sslmode=verify-full|sslrootcert=/etc/ssl/moje ca.pem";
    QTest::newRow("short scheme, no port")
        << "postgres://anna@[::1]/zorva" << int(K::Server) << "anna@::1/zorva"
        << "";
    QTest::newRow("service") << "service=biuro" << int(K::Server) << "usługa biuro"
                             << "service=biuro";
    QTest::newRow("keywords") << "host=10.0.0.5 dbname='archiwum pogody' user=jan" << int(K::Server)
                              << "jan@10.0.0.5/archiwum pogody"
                              << "";
    QTest::newRow("unknown keyword") << "postgresql://h/db?bogus=1" << int(K::Invalid) << ""
                                     << "";
    QTest::newRow("broken quoting") << "host='a dbname=b" << int(K::Invalid) << ""
                                    << "";
}

void ArchiveLocationTest::settings() {
    QFETCH(QString, setting);
    QFETCH(int, kind);
    QFETCH(QString, seen);
    QFETCH(QString, options);
    const ArchiveLocation location = archive_location(setting);
    QCOMPARE(int(location.kind), kind);
    switch (location.kind) {
        case ArchiveLocation::Kind::File:
            QCOMPARE(location.file, seen);
            break;
        case ArchiveLocation::Kind::Server: {
            QCOMPARE(location.server.display(), seen);
            QStringList found;
            for (const auto& [keyword, value] : location.server.options) {
                found << keyword + "=" + value;
            }
            QCOMPARE(found.join('|'), options);
            break;
        }
        case ArchiveLocation::Kind::Invalid:
            QVERIFY(!location.problem.isEmpty());
            break;
        case ArchiveLocation::Kind::DefaultFile:
            break;
    }
}

void ArchiveLocationTest::options_keep_values_whole() {
    ArchiveLocation location =
        archive_location(QStringLiteral("postgresql://o%27brien@h/db?sslrootcert=C:%5Cca%20x.pem"));
    QCOMPARE(location.server.user, QStringLiteral("o'brien"));
    const QString options = server_connect_options(location.server);
    // Quoted as libpq reads keyword values back: quote and backslash escaped.
    QVERIFY2(options.contains(QStringLiteral("user='o\\'brien'")), qPrintable(options));
    QVERIFY2(options.contains(QStringLiteral("sslrootcert='C:\\\\ca x.pem'")), qPrintable(options));
    // The driver turns every ";" into a separator: a value holding one cannot go through.
    location = archive_location(QStringLiteral("postgresql://h/db?application_name=a%3Bb"));
    QCOMPARE(location.kind, ArchiveLocation::Kind::Server);
    QVERIFY(server_connect_options(location.server).isEmpty());
    // The password is never among the options: the driver takes it apart.
    location = archive_location(QStringLiteral("postgresql://jan:sekret@h/db"));
    QCOMPARE(location.server.password, QStringLiteral("sekret"));
    QVERIFY(!server_connect_options(location.server).contains(QStringLiteral("sekret")));
    QVERIFY(!location.server.display().contains(QStringLiteral("sekret")));
    // A setting libpq cannot read is never quoted back: it may hold a password.
    location = archive_location(QStringLiteral("postgresql://jan:50%off@h/db"));
    QCOMPARE(location.kind, ArchiveLocation::Kind::Invalid);
    QVERIFY2(!location.problem.contains(QStringLiteral("50%off")), qPrintable(location.problem));
}

void ArchiveLocationTest::own_bounds_give_way_to_the_settings() {
    const QString own = server_connect_options(archive_location("postgresql://h/db").server);
    QVERIFY(own.contains(QStringLiteral("connect_timeout='3'")));
    QVERIFY(own.contains(QStringLiteral("statement_timeout=")));
    const QString given = server_connect_options(
        archive_location("postgresql://h/db?connect_timeout=7&options=-c%20search_path%3Dpogoda")
            .server);
    QVERIFY2(given.contains(QStringLiteral("connect_timeout='7'")), qPrintable(given));
    QVERIFY(!given.contains(QStringLiteral("connect_timeout='3'")));
    // One options keyword, the setting's own last so that they win.
    QCOMPARE(given.count(QStringLiteral("options=")), 1);
    QVERIFY(given.contains(QStringLiteral("statement_timeout=")));
    QVERIFY(given.contains(QStringLiteral("-c search_path=pogoda'")));
}

void ArchiveLocationTest::uri_from_the_window() {
    const QString uri = server_uri(QStringLiteral("serwer-biuro.lan"), 5433,
                                   QStringLiteral("pogoda/2025"), QStringLiteral("jan@dom"));
    const ArchiveLocation location = archive_location(uri);
    QCOMPARE(location.kind, ArchiveLocation::Kind::Server);
    QCOMPARE(location.server.user, QStringLiteral("jan@dom"));
    QCOMPARE(location.server.port, QStringLiteral("5433"));
    QCOMPARE(location.server.database, QStringLiteral("pogoda/2025"));
    QVERIFY(location.server.password.isEmpty());
    const ArchiveLocation v6 = archive_location(server_uri("::1", 5432, "zorva", "anna"));
    QCOMPARE(v6.server.host, QStringLiteral("::1"));
}

QTEST_MAIN(ArchiveLocationTest)
#include "test_archive_location.moc"
