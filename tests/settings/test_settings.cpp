#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    const QByteArray ini =
        "API_KEY=filekey0123456789\nAPI_HOST=file.example\nSITE_URL=https://site.example/\n"
        "CA_FILE=/tmp/file-ca.pem\n";
    write_ini(settings_file_path(), ini);

    Settings from_file = load_settings();
    QCOMPARE(from_file.api_key, QStringLiteral("filekey0123456789"));
    QCOMPARE(from_file.api_host, QStringLiteral("file.example"));
    QCOMPARE(from_file.site_url, QStringLiteral("https://site.example"));
    QCOMPARE(from_file.ca_file, QStringLiteral("/tmp/file-ca.pem"));

    env.set("ZORVA_API_KEY", QStringLiteral("envkey"));
    env.set("ZORVA_API_HOST", QStringLiteral("env.example:8443"));
    env.set("ZORVA_SITE_URL", QStringLiteral("https://env-site.example"));
    env.set("ZORVA_CA_FILE", QStringLiteral("/tmp/env-ca.pem"));
    const Settings from_env = load_settings();
    QCOMPARE(from_env.api_key, QStringLiteral("envkey"));
    QCOMPARE(from_env.api_host, QStringLiteral("env.example:8443"));
    QCOMPARE(from_env.site_url, QStringLiteral("https://env-site.example"));
    QCOMPARE(from_env.ca_file, QStringLiteral("/tmp/env-ca.pem"));

    // The file is only read.
    QFile file(settings_file_path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), ini);
}

QTEST_MAIN(SettingsTest)
#include "test_settings.moc"
