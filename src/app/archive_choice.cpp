#include "app/zorva_app.h"
#include "archive/archive_location.h"
#include "archive/open_archive.h"
#include "keyring/keyring.h"

namespace zorva {

void ZorvaApp::open_archive() {
    QString password;
    if (archive_location(settings.archive).kind == ArchiveLocation::Kind::Server &&
        keyring_answers) {
        const KeyringAnswer answer = read_archive_password();
        if (answer.kind == KeyringAnswer::Kind::Done) {
            password = answer.key;
        }
    }
    record_archive = open_record_archive(settings.archive, password);
}

}  // namespace zorva
