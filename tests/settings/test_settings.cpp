#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "app_harness.h"
#include "settings/settings.h"
#include "settings/settings_file.h"

using namespace zorva;

namespace {

void write_ini(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

}  // namespace

class SettingsTest : public QObject {
    Q_OBJECT
  private slots:
    void defaults_without_environment_or_file();
    void file_fills_in_and_environment_wins();
    void writing_keeps_what_the_person_set_up();
};

void SettingsTest::defaults_without_environment_or_file() {
    testworld::Environment env;
    env.unset("ZORVA_API_HOST");
    env.unset("ZORVA_SITE_URL");
    const Settings settings = load_settings();
    QVERIFY(settings.api_key.isEmpty());
    QCOMPARE(settings.api_host, QStringLiteral("meteostat.p.rapidapi.com"));
    QVERIFY(settings.site_url.startsWith(QStringLiteral("https://")));
    QVERIFY(!settings.site_url.endsWith(QLatin1Char('/')));
    QVERIFY(settings.ca_file.isEmpty());
    QCOMPARE(settings_file_path(), env.config_home() + QStringLiteral("/zorva/zorva.ini"));
}

void SettingsTest::file_fills_in_and_environment_wins() {
    testworld::Environment env;
    env.unset("ZORVA_API_HOST");
    env.unset("ZORVA_SITE_URL");
    env.unset("ZORVA_ARCHIVE");
    const QByteArray ini =
        "API_KEY=filekey0123456789\nAPI_HOST=file.example\nSITE_URL=https://site.example/\n"
        "CA_FILE=/tmp/file-ca.pem\nARCHIVE=postgresql://biuro@db.example/zorva\n";
    write_ini(settings_file_path(), ini);

    Settings from_file = load_settings();
    QCOMPARE(from_file.api_key, QStringLiteral("filekey0123456789"));
    QCOMPARE(from_file.api_host, QStringLiteral("file.example"));
    QCOMPARE(from_file.site_url, QStringLiteral("https://site.example"));
    QCOMPARE(from_file.ca_file, QStringLiteral("/tmp/file-ca.pem"));
    QCOMPARE(from_file.archive, QStringLiteral("postgresql://biuro@db.example/zorva"));
    QVERIFY(!from_file.archive_from_environment);

    env.set("ZORVA_API_KEY", QStringLiteral("envkey"));
    env.set("ZORVA_API_HOST", QStringLiteral("env.example:8443"));
    env.set("ZORVA_SITE_URL", QStringLiteral("https://env-site.example"));
    env.set("ZORVA_CA_FILE", QStringLiteral("/tmp/env-ca.pem"));
    env.set("ZORVA_ARCHIVE", QStringLiteral("/srv/zorva/archiwum.sqlite"));
    const Settings from_env = load_settings();
    QCOMPARE(from_env.api_key, QStringLiteral("envkey"));
    QCOMPARE(from_env.api_host, QStringLiteral("env.example:8443"));
    QCOMPARE(from_env.site_url, QStringLiteral("https://env-site.example"));
    QCOMPARE(from_env.ca_file, QStringLiteral("/tmp/env-ca.pem"));
    QCOMPARE(from_env.archive, QStringLiteral("/srv/zorva/archiwum.sqlite"));
    QVERIFY(from_env.archive_from_environment);

    // The file is only read.
    QFile file(settings_file_path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), ini);
}

void SettingsTest::writing_keeps_what_the_person_set_up() {
    testworld::Environment env;
    const QString path = settings_file_path();
    QTemporaryDir elsewhere;
    const QString kept = elsewhere.filePath(QStringLiteral("zorva.ini"));
    write_ini(kept, "; mine\nSITE_URL=https://a.pl\n");
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QVERIFY(QFile::link(kept, path));

    // Written where the link points, the link and the person's lines kept; a
    // value with a line break reads back whole and sets nothing else.
    write_settings({{QStringLiteral("REPORT_FOLDER"), QStringLiteral("/a\nAPI_KEY=x")},
                    {QStringLiteral("REPORT_TYPE"), QStringLiteral("CSV")}});
    QVERIFY(QFileInfo(path).isSymLink());
    QFile file(kept);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    file.close();
    QVERIFY(text.contains("; mine\nSITE_URL=https://a.pl\n"));
    QCOMPARE(read_setting(QStringLiteral("REPORT_FOLDER")), QStringLiteral("/a\nAPI_KEY=x"));
    QCOMPARE(read_setting(QStringLiteral("REPORT_TYPE")), QStringLiteral("CSV"));
    QVERIFY(!settings_file_has(QStringLiteral("API_KEY")));
    QCOMPARE(QFileInfo(kept).permissions() & 0x0077, QFileDevice::Permissions());

    // Nothing changed, nothing written.
    const QDateTime modified = QFileInfo(kept).lastModified();
    QTest::qWait(20);
    write_setting(QStringLiteral("REPORT_TYPE"), QStringLiteral("CSV"));
    QCOMPARE(QFileInfo(kept).lastModified(), modified);
}

QTEST_MAIN(SettingsTest)
#include "test_settings.moc"
