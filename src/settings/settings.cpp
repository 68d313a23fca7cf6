#include "settings/settings.h"

#include "settings/settings_file.h"

namespace zorva {
namespace {

QString from_environment(const char* name) {
    return qEnvironmentVariable(name).trimmed();
}

// The environment's value, else the settings file's, else the fallback.
QString pick(const char* env_name, const QString& from_file, const QString& fallback) {
    QString value = from_environment(env_name);
    if (value.isEmpty()) {
        value = from_file;
    }
    return value.isEmpty() ? fallback : value;
}

QString without_trailing_slashes(QString url) {
    while (url.endsWith(QLatin1Char('/'))) {
        url.chop(1);
    }
    return url;
}

}  // namespace

Settings load_settings() {
    const QStringList file = read_settings({QStringLiteral("API_KEY"), QStringLiteral("API_HOST"),
                                            QStringLiteral("SITE_URL"), QStringLiteral("CA_FILE"),
                                            QStringLiteral("ARCHIVE")});
    Settings settings;
    settings.api_key = pick("ZORVA_API_KEY", file[0], {});
    if (!settings.api_key.isEmpty()) {
        settings.api_key_source = from_environment("ZORVA_API_KEY").isEmpty()
                                      ? KeySource::SettingsFile
                                      : KeySource::Environment;
    }
    settings.api_host = pick("ZORVA_API_HOST", file[1], DEFAULT_API_HOST);
    settings.site_url = without_trailing_slashes(pick("ZORVA_SITE_URL", file[2], DEFAULT_SITE_URL));
    settings.ca_file = pick("ZORVA_CA_FILE", file[3], {});
    settings.archive = pick("ZORVA_ARCHIVE", file[4], {});
    settings.archive_from_environment = !from_environment("ZORVA_ARCHIVE").isEmpty();
    return settings;
}

}  // namespace zorva
