#include "keyring/keyring.h"

#include <qt6keychain/keychain.h>
#include <QEventLoop>
#include <QTimer>

namespace zorva {
namespace {

const QString kService = QStringLiteral("zorva");
const QString kKeyEntry = QStringLiteral("api_key");
const QString kArchiveEntry = QStringLiteral("archive_password");
// A locked keyring asks the person for its password: give them time, but
// never wait for ever on a keyring that does not answer.
constexpr int kWaitMs = 60000;

// Runs `job` and waits for it; false when the wait ran out first.
bool run_and_wait(QKeychain::Job& job, const QString& entry) {
    job.setAutoDelete(false);
    job.setKey(entry);
    // The program keeps the key in a file only when the person agrees to it,
    // never on its own.
    job.setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
    job.start();
    if (!finished) {
        loop.exec();
    }
    return finished;
}

KeyringAnswer answer_of(const QKeychain::Job& job, bool finished) {
    KeyringAnswer answer;
    if (!finished) {
        answer.problem = QStringLiteral("pęk kluczy nie odpowiedział w ciągu minuty");
        return answer;
    }
    switch (job.error()) {
        case QKeychain::NoError:
            answer.kind = KeyringAnswer::Kind::Done;
            break;
        case QKeychain::EntryNotFound:
            answer.kind = KeyringAnswer::Kind::NoEntry;
            break;
        default:
            answer.problem = job.errorString();
            break;
    }
    return answer;
}

KeyringAnswer read_entry(const QString& entry) {
    QKeychain::ReadPasswordJob job(kService);
    const bool finished = run_and_wait(job, entry);
    KeyringAnswer answer = answer_of(job, finished);
    if (answer.kind == KeyringAnswer::Kind::Done) {
        // A pasted key may carry spaces; a password is taken as it is.
        answer.key = entry == kKeyEntry ? job.textData().trimmed() : job.textData();
        if (answer.key.isEmpty()) {
            answer.kind = KeyringAnswer::Kind::NoEntry;
        }
    }
    return answer;
}

KeyringAnswer store_entry(const QString& entry, const QString& secret) {
    QKeychain::WritePasswordJob job(kService);
    job.setTextData(secret);
    return answer_of(job, run_and_wait(job, entry));
}

KeyringAnswer remove_entry(const QString& entry) {
    QKeychain::DeletePasswordJob job(kService);
    KeyringAnswer answer = answer_of(job, run_and_wait(job, entry));
    if (answer.kind == KeyringAnswer::Kind::NoEntry) {
        answer.kind = KeyringAnswer::Kind::Done;
    }
    return answer;
}

}  // namespace

KeyringAnswer read_key_from_keyring() {
    return read_entry(kKeyEntry);
}

KeyringAnswer store_key_in_keyring(const QString& key) {
    return store_entry(kKeyEntry, key);
}

KeyringAnswer remove_key_from_keyring() {
    return remove_entry(kKeyEntry);
}

KeyringAnswer read_archive_password() {
    return read_entry(kArchiveEntry);
}

KeyringAnswer store_archive_password(const QString& password) {
    return store_entry(kArchiveEntry, password);
}

KeyringAnswer remove_archive_password() {
    return remove_entry(kArchiveEntry);
}

}  // namespace zorva
