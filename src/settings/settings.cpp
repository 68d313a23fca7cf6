#include "settings/settings.h"

#include "settings/settings_file.h"

namespace zorva {
namespace {

QString from_environment(const char* name) {
    return qEnvironmentVariable(name).trimmed();
}

QString pick(const char* env_name, const QString& key, const QString& fallback) {
    QString value = from_environment(env_name);
    if (value.isEmpty()) {
        value = read_setting(key);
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
    Settings settings;
    settings.api_key = pick("ZORVA_API_KEY", QStringLiteral("API_KEY"), {});
    if (!settings.api_key.isEmpty()) {
        settings.api_key_source = from_environment("ZORVA_API_KEY").isEmpty()
                                      ? KeySource::SettingsFile
                                      : KeySource::Environment;
    }
    settings.api_host = pick("ZORVA_API_HOST", QStringLiteral("API_HOST"), DEFAULT_API_HOST);
    settings.site_url = without_trailing_slashes(
        pick("ZORVA_SITE_URL", QStringLiteral("SITE_URL"), DEFAULT_SITE_URL));
    settings.ca_file = pick("ZORVA_CA_FILE", QStringLiteral("CA_FILE"), {});
    return settings;
}

}  // namespace zorva
