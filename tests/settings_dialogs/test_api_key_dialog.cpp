// The key dialog where no keyring answers (there is no session bus at all):
// when it opens, how it is used from the keyboard, and the settings file
// that it offers instead of the keyring.
#include <sys/stat.h>
#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include "app/browser.h"
#include "app/zorva_app.h"
#include "app_harness.h"
#include "placement/window_placement.h"
#include "scripted_dialogs.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings_dialogs/api_key_dialog.h"
#include "test_files.h"
#include "test_server.h"
#include "widgets/label_style.h"

using namespace zorva;
using testworld::Reply;

namespace {

const QString kTypedKey = QStringLiteral("zyxwvutsrq9876543210zyxwvutsrq9876543210zyxwvutsrq");

QString settings_file_text() {
    QFile file(settings_file_path());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

class ApiKeyDialogTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opens_at_a_start_without_a_key_only_data();
    void opens_at_a_start_without_a_key_only();
    void keyboard_and_accessible_names();
    void link_opens_the_key_page();
    void without_a_keyring_the_file_is_offered_data();
    void without_a_keyring_the_file_is_offered();
    void removing_the_key_from_the_file();
    void without_a_key_nothing_is_sent();

  private:
    // Starts the program against the test server with the API key given
    // only where the test puts it.
    void start();
    ApiKeyDialog* dialog() { return program_.app->api_key_dialog.data(); }

    testworld::TestServer server_;
    testworld::RunningProgram program_;
};

void ApiKeyDialogTest::initTestCase() {
    QVERIFY(server_.start());
}

void ApiKeyDialogTest::init() {
    server_.clear_script();
    server_.clear_requests();
    server_.script("HEAD", "/", Reply::with_status(200));
    program_.prepare_without_key(server_);
}

void ApiKeyDialogTest::cleanup() {
    program_.stop();
}

void ApiKeyDialogTest::start() {
    QVERIFY(program_.restart());
}

void ApiKeyDialogTest::opens_at_a_start_without_a_key_only_data() {
    QTest::addColumn<QString>("environment_key");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("opens");
    QTest::newRow("no key anywhere") << QString() << QByteArray() << true;
    QTest::newRow("a file without a key") << QString() << QByteArray("SITE_URL=x\n") << true;
    QTest::newRow("key in the environment") << kTypedKey << QByteArray() << false;
    QTest::newRow("key in the file") << QString() << QByteArray("API_KEY=abc\n") << false;
}

void ApiKeyDialogTest::opens_at_a_start_without_a_key_only() {
    QFETCH(QString, environment_key);
    QFETCH(QByteArray, file);
    QFETCH(bool, opens);
    if (!environment_key.isEmpty()) {
        program_.env->set("ZORVA_API_KEY", environment_key);
    }
    if (!file.isEmpty()) {
        testworld::write_settings_file(file);
    }
    start();
    QCOMPARE(dialog() != nullptr, opens);
    if (opens) {
        QVERIFY(program_.app->root->isVisible());
        QVERIFY(dialog()->isVisible());
        QVERIFY(dialog()->isModal());
        QCOMPARE(dialog()->windowTitle(), QStringLiteral("Klucz API"));
        QCOMPARE(dialog()->parentWidget(), program_.app->root);
        // Centred over the main window's content, as the other pop-ups.
        const QRect content(program_.app->content->mapToGlobal(QPoint(0, 0)),
                            program_.app->content->size());
        QCOMPARE(dialog()->pos(), centred_position_over(content, dialog()->size()));
        // "Anuluj" leaves the program as it was, and nothing is asked again this run.
        QTest::keyClick(dialog()->edit_klucz, Qt::Key_Escape);
        QTRY_VERIFY(dialog() == nullptr);
        QVERIFY(program_.app->settings.api_key.isEmpty());
        QVERIFY(program_.app->root->isVisible());
    }
    QVERIFY(program_.dialogs->messages.isEmpty());
}

void ApiKeyDialogTest::keyboard_and_accessible_names() {
    start();
    QVERIFY(dialog());
    ApiKeyDialog& d = *dialog();
    QCOMPARE(d.focusWidget(), d.edit_klucz);
    QCOMPARE(d.edit_klucz->echoMode(), QLineEdit::Password);
    QCOMPARE(d.edit_klucz->accessibleName(), QStringLiteral("Klucz API"));
    QVERIFY(d.btn_zapisz->isDefault());
    QCOMPARE(d.btn_zapisz->text(), QStringLiteral("Zapisz"));
    QCOMPARE(d.btn_anuluj->text(), QStringLiteral("Anuluj"));
    QCOMPARE(d.btn_jak_zdobyc->text(), QStringLiteral("Jak zdobyć klucz?"));
    for (QWidget* widget : QList<QWidget*>{d.edit_klucz, d.check_pokaz, d.btn_zapisz, d.btn_anuluj,
                                           d.btn_jak_zdobyc}) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible != nullptr);
        QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), widget->metaObject()->className());
    }

    // Tab walks from the field through the toggle and the buttons to the link.
    const QList<QWidget*> order = {d.check_pokaz, d.btn_zapisz, d.btn_anuluj, d.btn_jak_zdobyc,
                                   d.edit_klucz};
    for (QWidget* next : order) {
        QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
        QCOMPARE(d.focusWidget(), next);
    }

    // A pasted key goes in; the toggle shows it, and hides it again.
    QGuiApplication::clipboard()->setText(QStringLiteral("  abc  "));
    QTest::keyClick(d.edit_klucz, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(d.edit_klucz->text(), QStringLiteral("  abc  "));
    d.check_pokaz->click();
    QCOMPARE(d.edit_klucz->echoMode(), QLineEdit::Normal);
    d.check_pokaz->click();
    QCOMPARE(d.edit_klucz->echoMode(), QLineEdit::Password);

    // Return in the field saves; no keyring answers, so the file is
    // offered, and refused here: the dialog stays open.
    QTest::keyClick(d.edit_klucz, Qt::Key_Return);
    QCOMPARE(program_.dialogs->messages.size(), 1);
    QCOMPARE(program_.dialogs->messages.constFirst().kind, MessageKind::Question);
    QVERIFY(dialog() != nullptr && dialog()->isVisible());
    QVERIFY(program_.app->settings.api_key.isEmpty());
}

void ApiKeyDialogTest::link_opens_the_key_page() {
    QList<QUrl> opened;
    set_browser_for_tests([&opened](const QUrl& url) { opened << url; });
    start();
    QVERIFY(dialog());
    QTest::mouseClick(dialog()->btn_jak_zdobyc, Qt::LeftButton);
    set_browser_for_tests({});
    QCOMPARE(opened,
             QList<QUrl>{QUrl(QStringLiteral("https://rapidapi.com/meteostat/api/meteostat"))});
    QVERIFY(dialog() != nullptr);
}

void ApiKeyDialogTest::without_a_keyring_the_file_is_offered_data() {
    QTest::addColumn<bool>("agreed");
    QTest::newRow("agreed") << true;
    QTest::newRow("refused") << false;
}

void ApiKeyDialogTest::without_a_keyring_the_file_is_offered() {
    QFETCH(bool, agreed);
    testworld::write_settings_file("SITE_URL=" + QByteArray::fromStdString(server_.base_url()) +
                                   "\n");
    start();
    QVERIFY(dialog());
    QVERIFY2(dialog()->notice().contains(QStringLiteral("pęk kluczy nie odpowiada")),
             qPrintable(dialog()->notice()));

    program_.dialogs->next_answers = {agreed};
    dialog()->edit_klucz->setText(QStringLiteral(" \t") + kTypedKey + QStringLiteral("  "));
    QTest::mouseClick(dialog()->btn_zapisz, Qt::LeftButton);

    QCOMPARE(program_.dialogs->messages.size(), 1);
    const auto& question = program_.dialogs->messages.constFirst();
    QCOMPARE(question.kind, MessageKind::Question);
    QVERIFY(question.text.contains(settings_file_path()));
    QVERIFY2(!question.text.contains(kTypedKey), "the key is shown only in its field");
    if (!agreed) {
        QVERIFY(dialog() != nullptr);
        QVERIFY(!settings_file_text().contains(kTypedKey));
        QVERIFY(program_.app->settings.api_key.isEmpty());
        return;
    }
    QTRY_VERIFY(dialog() == nullptr);
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(settings_file_path()).constData(), &status), 0);
    QCOMPARE(status.st_mode & 07777, mode_t{0600});
    // The other settings stay; the key is there once, trimmed.
    const QSettings file(settings_file_path(), QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("API_KEY")).toString(), kTypedKey);
    QCOMPARE(file.value(QStringLiteral("SITE_URL")).toString(),
             QString::fromStdString(server_.base_url()));
    QCOMPARE(program_.app->settings.api_key, kTypedKey);
    QCOMPARE(program_.app->settings.api_key_source, KeySource::SettingsFile);

    // The next lookup sends it, without a restart.
    server_.script("GET", "/point/daily", Reply::ok(R"({"data":[]})", "application/json"));
    program_.app->pobierz_dane();
    const auto requests = server_.requests();
    QVERIFY(!requests.empty());
    QCOMPARE(QString::fromStdString(requests.back().header("X-RapidAPI-Key")), kTypedKey);

    // At the next start the key is there, and nothing is asked.
    start();
    QVERIFY(dialog() == nullptr);
    QCOMPARE(program_.app->settings.api_key, kTypedKey);
}

void ApiKeyDialogTest::removing_the_key_from_the_file() {
    testworld::write_settings_file("API_KEY=" + kTypedKey.toUtf8() +
                                   "\nSITE_URL=https://example.org\n");
    start();
    QVERIFY(dialog() == nullptr);
    program_.app->pokaz_klucz_api();
    QVERIFY(dialog());
    // The field never shows a stored key.
    QVERIFY(dialog()->edit_klucz->text().isEmpty());
    QTest::keyClick(dialog()->edit_klucz, Qt::Key_Return);
    QTRY_VERIFY(dialog() == nullptr);
    QVERIFY(program_.dialogs->messages.isEmpty());
    QVERIFY(!settings_file_text().contains(QStringLiteral("API_KEY")));
    QVERIFY(settings_file_text().contains(QStringLiteral("SITE_URL=https://example.org")));
    QVERIFY(program_.app->settings.api_key.isEmpty());
}

void ApiKeyDialogTest::without_a_key_nothing_is_sent() {
    start();
    QVERIFY(dialog());
    QTest::keyClick(dialog()->edit_klucz, Qt::Key_Escape);
    QTRY_VERIFY(dialog() == nullptr);
    server_.script("GET", "/point/daily", Reply::ok(R"({"data":[]})", "application/json"));
    server_.clear_requests();
    const QString text =
        QStringLiteral("Brak klucza API — wpisz go w menu Ustawienia → Klucz API…");

    QTest::mouseClick(program_.app->btn_sprawdz, Qt::LeftButton);
    QCOMPARE(program_.app->label_polaczenie->text(), text);
    QCOMPARE(text_colour(program_.app->label_polaczenie), QColor("red"));
    QVERIFY(program_.app->btn_sprawdz->isEnabled());

    program_.app->set_tab(QStringLiteral("Raporty"));
    QTest::mouseClick(program_.app->btn_generuj, Qt::LeftButton);
    QCOMPARE(program_.dialogs->messages.size(), 1);
    QCOMPARE(program_.dialogs->messages.constFirst().kind, MessageKind::Error);
    QCOMPARE(program_.dialogs->messages.constFirst().text, text);
    QVERIFY(program_.dialogs->save_requests.isEmpty());
    QVERIFY(program_.app->btn_generuj->isEnabled());

    QCOMPARE(server_.request_count(), std::size_t{0});
}

QTEST_MAIN(ApiKeyDialogTest)
#include "test_api_key_dialog.moc"
