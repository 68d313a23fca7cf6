#include "keyring/key_file.h"

#include "settings/settings_file.h"

namespace zorva {
namespace {

const QString kKeyName = QStringLiteral("API_KEY");

}  // namespace

QString settings_text_with_key(const QString& text, const QString& key) {
    return settings_text_with(text, kKeyName, key);
}

void write_key_to_settings_file(const QString& key) {
    write_setting(kKeyName, key);
}

bool settings_file_holds_key() {
    return settings_file_has(kKeyName);
}

}  // namespace zorva
