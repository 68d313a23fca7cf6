#include "keyring/keyring.h"

#include <qt6keychain/keychain.h>
#include <QEventLoop>
#include <QTimer>

namespace zorva {
namespace {

const QString kService = QStringLiteral("zorva");
const QString kEntry = QStringLiteral("api_key");
// A locked keyring asks the person for its password: give them time, but
// never wait for ever on a keyring that does not answer.
constexpr int kWaitMs = 60000;

// Runs `job` and waits for it; false when the wait ran out first.
bool run_and_wait(QKeychain::Job& job) {
    job.setAutoDelete(false);
    job.setKey(kEntry);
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

}  // namespace

KeyringAnswer read_key_from_keyring() {
    QKeychain::ReadPasswordJob job(kService);
    const bool finished = run_and_wait(job);
    KeyringAnswer answer = answer_of(job, finished);
    if (answer.kind == KeyringAnswer::Kind::Done) {
        answer.key = job.textData().trimmed();
        if (answer.key.isEmpty()) {
            answer.kind = KeyringAnswer::Kind::NoEntry;
        }
    }
    return answer;
}

KeyringAnswer store_key_in_keyring(const QString& key) {
    QKeychain::WritePasswordJob job(kService);
    job.setTextData(key);
    return answer_of(job, run_and_wait(job));
}

KeyringAnswer remove_key_from_keyring() {
    QKeychain::DeletePasswordJob job(kService);
    KeyringAnswer answer = answer_of(job, run_and_wait(job));
    if (answer.kind == KeyringAnswer::Kind::NoEntry) {
        answer.kind = KeyringAnswer::Kind::Done;
    }
    return answer;
}

}  // namespace zorva
