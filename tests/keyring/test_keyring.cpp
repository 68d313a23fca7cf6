// The API key in a real keyring: GNOME Keyring's daemon on a private session
// bus, started for this test by tests/support/with_keyring.sh. What the
// program keeps there is checked with secret-tool, the keyring's own client.
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "app/zorva_app.h"
#include "app_harness.h"
#include "keyring/keyring.h"
#include "scripted_dialogs.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings_dialogs/api_key_dialog.h"
#include "test_files.h"
#include "test_server.h"

using namespace zorva;
using testworld::Reply;

namespace {

// Both keys are 50 characters long and part at the second character, so a comparison shows which
// source a key came from.
const QString kKey = QStringLiteral("k1k1k1k1k1abcdefghijabcdefghijabcdefghij0123456789");
const QString kOtherKey = QStringLiteral("k2k2k2k2k2abcdefghijabcdefghijabcdefghij0123456789");

// What the keyring holds for the program, as its own client reads it.
QString keyring_entry() {
    // secret-tool runs as a separate process, so the answer comes from the keyring and not from
    // the program's memory. Nothing printed within ten seconds gives an empty string, the value
    // expected after a removal; trimming drops whitespace around the printed key.
    QProcess lookup;
    lookup.start(QStringLiteral("secret-tool"),
                 {QStringLiteral("lookup"), QStringLiteral("server"), QStringLiteral("zorva"),
                  QStringLiteral("user"), QStringLiteral("api_key")});
    lookup.waitForFinished(10000);
    return QString::fromUtf8(lookup.readAllStandardOutput()).trimmed();
}

}  // namespace

class KeyringTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void key_is_kept_in_the_keyring_and_read_back_after_a_restart();
    void environment_key_wins_over_the_keyring();
    void removing_the_key_empties_the_keyring();

  private:
    // Restarts the program so that it looks for its key again; a variable set through env
    // beforehand counts from then on.
    void start();
    // Types `key` into the open dialog and presses Return.
    void save_in_dialog(const QString& key);

    testworld::TestServer server_;
    testworld::RunningProgram program_;
};

void KeyringTest::initTestCase() {
    QVERIFY(server_.start());
}

// The server and the keyring outlast a single test, so what the previous test left in them is
// cleared here. The test keyring has to be chosen before the removal, or the removal would not be
// aimed at it. The program is prepared here but started by each test, which can therefore change
// the environment first.
void KeyringTest::init() {
    server_.clear_script();
    server_.clear_requests();
    server_.script("HEAD", "/", Reply::with_status(200));
    server_.script("GET", "/point/daily", Reply::ok(R"({"data":[]})", "application/json"));
    program_.prepare_without_key(server_);
    QVERIFY2(program_.env->use_test_keyring(), "runs only under tests/support/with_keyring.sh");
    QCOMPARE(remove_key_from_keyring().kind, KeyringAnswer::Kind::Done);
}

void KeyringTest::cleanup() {
    program_.stop();
}

void KeyringTest::start() {
    QVERIFY(program_.restart());
}

// Uses the dialog that is already open, as after a start without a key, and opens one otherwise.
// The field is cleared first so that `key` becomes its whole content. A blank `key` is how the
// tests remove the stored one.
void KeyringTest::save_in_dialog(const QString& key) {
    if (!program_.app->api_key_dialog) {
        program_.app->pokaz_klucz_api();
    }
    ApiKeyDialog* dialog = program_.app->api_key_dialog;
    QVERIFY(dialog);
    dialog->edit_klucz->clear();
    QTest::keyClicks(dialog->edit_klucz, key);
    QTest::keyClick(dialog->edit_klucz, Qt::Key_Return);
    // The pointer going back to null is the sign that the dialog has closed. The check is retried
    // while events run, and callers look at the keyring and the settings after it.
    QTRY_VERIFY(program_.app->api_key_dialog == nullptr);
}

void KeyringTest::key_is_kept_in_the_keyring_and_read_back_after_a_restart() {
    start();
    QVERIFY2(program_.app->api_key_dialog, "no key yet: the dialog opens by itself");
    QVERIFY2(program_.app->api_key_dialog->notice().isEmpty(),
             qPrintable(program_.app->api_key_dialog->notice()));
    save_in_dialog(kKey);
    QVERIFY(program_.dialogs->messages.isEmpty());
    QCOMPARE(keyring_entry(), kKey);
    QCOMPARE(program_.app->settings.api_key_source, KeySource::Keyring);

    // Used at once: the next lookup sends it.
    program_.app->pobierz_dane();
    QVERIFY(!server_.requests().empty());
    QCOMPARE(QString::fromStdString(server_.requests().back().header("X-RapidAPI-Key")), kKey);

    // The restart separates what was stored from what was merely remembered: the key compared
    // below has to be read back from the keyring.
    start();
    QVERIFY2(program_.app->api_key_dialog == nullptr, "a key is kept: nothing is asked");
    QCOMPARE(program_.app->settings.api_key, kKey);
    // Requests from before the restart carried the same key, so they are dropped; otherwise the
    // last one could satisfy the check below.
    server_.clear_requests();
    program_.app->pobierz_dane();
    QVERIFY(!server_.requests().empty());
    QCOMPARE(QString::fromStdString(server_.requests().back().header("X-RapidAPI-Key")), kKey);

    // Only the keyring holds it: no file of the program's folders.
    QVERIFY(!QFile::exists(settings_file_path()));
    QCOMPARE(testworld::files_holding(program_.env->config_home(), kKey), QStringList());
    QCOMPARE(testworld::files_holding(program_.env->data_home(), kKey), QStringList());
}

void KeyringTest::environment_key_wins_over_the_keyring() {
    start();
    save_in_dialog(kKey);
    // Set while the keyring already holds kKey, so the next start finds two different keys and has
    // to choose.
    program_.env->set("ZORVA_API_KEY", kOtherKey);
    start();
    QVERIFY(program_.app->api_key_dialog == nullptr);
    QCOMPARE(program_.app->settings.api_key, kOtherKey);
    QCOMPARE(program_.app->settings.api_key_source, KeySource::Environment);

    // The dialog says why saving changes nothing; saving still changes only the keyring.
    program_.app->pokaz_klucz_api();
    QVERIFY(program_.app->api_key_dialog);
    QVERIFY2(program_.app->api_key_dialog->notice().contains(QStringLiteral("ZORVA_API_KEY")),
             qPrintable(program_.app->api_key_dialog->notice()));
    // Gives "k3k1k1k1k1abc…", different from both the stored and the environment key, so the
    // checks below can tell the three apart.
    const QString third = QStringLiteral("k3") + kKey.mid(2);
    save_in_dialog(third);
    QCOMPARE(keyring_entry(), third);
    // The save reached the keyring, yet the key in use is still the environment's, and the request
    // that follows must carry that one.
    QCOMPARE(program_.app->settings.api_key, kOtherKey);
    program_.app->pobierz_dane();
    QCOMPARE(QString::fromStdString(server_.requests().back().header("X-RapidAPI-Key")), kOtherKey);
}

void KeyringTest::removing_the_key_empties_the_keyring() {
    start();
    save_in_dialog(kKey);
    QCOMPARE(keyring_entry(), kKey);

    // Three spaces count as no key: the entry leaves the keyring and the running settings lose
    // their key too, without a restart.
    save_in_dialog(QStringLiteral("   "));
    QCOMPARE(keyring_entry(), QString());
    QVERIFY(program_.app->settings.api_key.isEmpty());
    // Starts the count from zero, so the check after the lookup proves that without a key no
    // request is sent at all.
    server_.clear_requests();
    program_.app->pobierz_dane();
    QCOMPARE(server_.request_count(), std::size_t{0});

    // The next start asks again.
    start();
    QVERIFY(program_.app->api_key_dialog != nullptr);
}

QTEST_MAIN(KeyringTest)
#include "test_keyring.moc"
