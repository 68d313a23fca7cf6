// The archive dialog against a real PostgreSQL server and a real keyring
// (tests/support/with_keyring.sh), or with no keyring at all for the one
// case that needs none: what it says of the archive in use, the choice made
// with the keyboard alone, the check of a server, and where "Zapisz" keeps
// the setting and the password. Screenshots of it with a long server name
// go to "screenshots" beside this test, once per scale.
#include <QAccessible>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QTest>

#include "app/zorva_app.h"
#include "app_harness.h"
#include "archive/archive_location.h"
#include "archive/server_archive.h"
#include "archive/sqlite_archive.h"
#include "archive_fixtures.h"
#include "keyring/keyring.h"
#include "placement/screen_fit.h"
#include "postgres_server.h"
#include "screenshots.h"
#include "scripted_dialogs.h"
#include "settings/settings_file.h"
#include "settings_dialogs/archive_dialog.h"
#include "test_files.h"
#include "test_server.h"

using namespace zorva;
using testworld::jan;

namespace {

const std::string kRole = "zorva_biuro";
const std::string kDatabase = "zorva_archiwum";
const QString kPassword = QStringLiteral("Sk0wronek-nad-Orzycem");
const QString kWrongPassword = QStringLiteral("Wrona-nad-Narwia");
const QString kHost = QStringLiteral("127.0.0.1");
// A name as long as an office's may be, with no hyphen or space where a
// line could break by itself; reached without asking any DNS: hostaddr
// gives the address, the name is what the program shows.
const QString kLongHost =
    QStringLiteral("archiwum.pogodowe.biurorachunkowe.makowmazowiecki.example.pl");
// A place that is none of the program's localities.
const ArchivePlace kElsewhere{QStringLiteral("50.0"), QStringLiteral("20.0")};

QString role() {
    return QString::fromStdString(kRole);
}

QString database() {
    return QString::fromStdString(kDatabase);
}

QByteArray settings_file_bytes() {
    QFile file(settings_file_path());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ARCHIVE as the settings file holds it, read back by Qt's own INI reader.
QString file_setting() {
    return QSettings(settings_file_path(), QSettings::IniFormat)
        .value(QStringLiteral("ARCHIVE"))
        .toString();
}

QString accessible_name(QObject* object) {
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(object);
    return node ? node->text(QAccessible::Name) : QString();
}

// A key as the person presses it: to whatever holds the keyboard now.
void press(ArchiveDialog& dialog, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

// Tab to `field`, which must be next, and type `text` over what it holds.
void tab_and_type(ArchiveDialog& dialog, QWidget* field, const QString& text) {
    press(dialog, Qt::Key_Tab);
    QCOMPARE(dialog.focusWidget(), field);
    press(dialog, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
}

}  // namespace

class ArchiveDialogTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void says_what_the_archive_on_this_computer_holds();
    void starts_from_a_server_setting_and_says_why_it_cannot_be_read();
    void keyboard_order_and_accessible_names();
    void server_chosen_checked_and_saved_by_keyboard();
    void without_a_keyring_the_password_is_not_kept();
    void environment_wins_over_the_settings_file();
    void long_server_name_fits_at_this_scale();

  private:
    // Starts the program with the test keyring, or with none.
    void start(bool keyring = true);
    ArchiveDialog* open_dialog();
    // The server's URI as the dialog builds it from its fields.
    QString server_setting() const {
        return server_uri(kHost, postgres_.port(), database(), role());
    }
    QString server_shown() const {
        return QStringLiteral("%1@%2:%3/%4")
            .arg(role(), kHost)
            .arg(postgres_.port())
            .arg(database());
    }
    ArchiveDialog* dialog() { return program_.app->archive_dialog.data(); }
    ZorvaApp& app() { return *program_.app; }

    testworld::TestServer web_;
    testworld::PostgresServer postgres_;
    testworld::RunningProgram program_;
};

void ArchiveDialogTest::initTestCase() {
    QVERIFY(web_.start());
    QVERIFY2(postgres_.start(), postgres_.last_error().c_str());
    QVERIFY2(postgres_.create_role(kRole, kPassword.toStdString()), postgres_.last_error().c_str());
    QVERIFY2(postgres_.create_database(kDatabase, kRole), postgres_.last_error().c_str());
    // Seven days on the server: five of Maków Mazowiecki, two of a place
    // that is none of the program's localities.
    ServerArchive office_archive(archive_location(server_setting()).server, kPassword);
    QVERIFY(testworld::store_range(office_archive, testworld::kMakow, jan(1), jan(5),
                                   testworld::days_body(jan(1), jan(5)), testworld::at(1)));
    QVERIFY(testworld::store_range(office_archive, kElsewhere, jan(1), jan(2),
                                   testworld::days_body(jan(1), jan(2)), testworld::at(1)));
    QCOMPARE(office_archive.contents()->days(), qint64{7});
}

void ArchiveDialogTest::init() {
    program_.prepare_without_key(web_);
    program_.env->set("ZORVA_API_KEY", testworld::test_api_key());
    program_.env->unset("ZORVA_ARCHIVE");
}

void ArchiveDialogTest::cleanup() {
    if (program_.env && program_.env->use_test_keyring()) {
        remove_archive_password();
    }
    program_.stop();
}

void ArchiveDialogTest::start(bool keyring) {
    if (keyring) {
        QVERIFY2(program_.env->use_test_keyring(), "runs only under tests/support/with_keyring.sh");
    }
    QVERIFY(program_.restart());
    // As a person finds it: the main window active, before the dialog opens over it.
    app().root->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(app().root));
}

ArchiveDialog* ArchiveDialogTest::open_dialog() {
    app().pokaz_archiwum();
    ArchiveDialog* opened = dialog();
    // The keys go to it only once its own window has the focus; the main
    // window it shares the activation with counts as active before that.
    const bool focused = opened != nullptr && QTest::qWaitFor([opened] {
                             return QGuiApplication::focusWindow() == opened->windowHandle();
                         });
    return focused ? opened : nullptr;
}

void ArchiveDialogTest::says_what_the_archive_on_this_computer_holds() {
    start();
    RecordArchive& archive = *app().record_archive;
    QVERIFY(testworld::store_range(archive, testworld::kMakow, jan(1), jan(3),
                                   testworld::days_body(jan(1), jan(3)), testworld::at(2)));
    QVERIFY(testworld::store_range(archive, testworld::kKarniewo, jan(7), jan(7),
                                   testworld::days_body(jan(7), jan(7)), testworld::at(2)));
    QVERIFY(testworld::store_range(archive, kElsewhere, jan(1), jan(2),
                                   testworld::days_body(jan(1), jan(2)), testworld::at(2)));
    ArchiveDialog* d = open_dialog();
    QVERIFY(d);
    QCOMPARE(d->windowTitle(), QStringLiteral("Archiwum"));
    QCOMPARE(d->parentWidget(), app().root);
    QVERIFY(d->isModal());
    QCOMPARE(accessible_name(d->label_w_uzyciu),
             QStringLiteral("Na tym komputerze: ") + default_archive_path());
    QVERIFY(default_archive_path().startsWith(program_.env->data_home()));
    // The localities in the order of the locality list (the archive keeps
    // them by latitude), then the place it knows only by its coordinates.
    QCOMPARE(accessible_name(d->label_zawartosc), QStringLiteral("Dni w archiwum: 6\n"
                                                                 "Maków Mazowiecki: 3 dni\n"
                                                                 "Karniewo: 1 dzień\n"
                                                                 "50.0, 20.0: 2 dni"));
    QVERIFY(d->radio_lokalne->isChecked());
    QVERIFY(d->notice().isEmpty());
    QCOMPARE(d->edit_baza->text(), QStringLiteral("zorva"));
    QCOMPARE(d->spin_port->value(), 5432);
    testworld::save_screenshot(d, QStringLiteral("archive_dialog_this_computer"));
}

void ArchiveDialogTest::starts_from_a_server_setting_and_says_why_it_cannot_be_read() {
    testworld::write_settings_file("ARCHIVE=" + server_setting().toUtf8() + "\n");
    program_.env->use_test_keyring();
    QCOMPARE(store_archive_password(kWrongPassword).kind, KeyringAnswer::Kind::Done);
    start();
    QCOMPARE(app().record_archive->location(), server_shown());
    ArchiveDialog* d = open_dialog();
    QVERIFY(d);
    QCOMPARE(accessible_name(d->label_w_uzyciu),
             QStringLiteral("Serwer PostgreSQL: ") + server_shown());
    const QString contents = accessible_name(d->label_zawartosc);
    QVERIFY2(contents.startsWith(QStringLiteral("Nie można odczytać archiwum: ")) &&
                 contents.contains(QStringLiteral("password authentication failed")) &&
                 !contents.contains(QLatin1Char('\n')),
             qPrintable(contents));
    QVERIFY2(!contents.contains(kWrongPassword), "the password is shown nowhere");

    // The choice and the fields as the setting says, the password as kept.
    QVERIFY(d->radio_serwer->isChecked());
    QCOMPARE(d->focusWidget(), d->radio_serwer);
    QCOMPARE(d->edit_serwer->text(), kHost);
    QCOMPARE(d->spin_port->value(), postgres_.port());
    QCOMPARE(d->edit_baza->text(), database());
    QCOMPARE(d->edit_uzytkownik->text(), role());
    QCOMPARE(d->edit_haslo->text(), kWrongPassword);
    QCOMPARE(d->edit_haslo->echoMode(), QLineEdit::Password);
    for (QWidget* input : QList<QWidget*>{d->edit_serwer, d->spin_port, d->edit_baza,
                                          d->edit_uzytkownik, d->edit_haslo, d->btn_sprawdz}) {
        QVERIFY(input->isEnabled());
    }
}

void ArchiveDialogTest::keyboard_order_and_accessible_names() {
    start();
    ArchiveDialog* d = open_dialog();
    QVERIFY(d);
    QCOMPARE(d->focusWidget(), d->radio_lokalne);
    // The server's fields wait until the server is chosen.
    for (QWidget* input : QList<QWidget*>{d->edit_serwer, d->spin_port, d->edit_baza,
                                          d->edit_uzytkownik, d->edit_haslo, d->btn_sprawdz}) {
        QVERIFY(!input->isEnabled());
    }

    // Each control's name, and the labels read with it: its own, and the
    // question of the group it stands in.
    const QString group = QStringLiteral("Gdzie przechowywać archiwum");
    struct Named {
        QWidget* widget;
        QAccessible::Role role;
        QString name;
        QStringList labels;
    };
    const QList<Named> controls = {
        {d->radio_lokalne, QAccessible::RadioButton, "Na tym komputerze", {group}},
        {d->radio_serwer, QAccessible::RadioButton, "Serwer PostgreSQL", {group}},
        {d->edit_serwer, QAccessible::EditableText, "Serwer", {"Serwer:", group}},
        {d->spin_port, QAccessible::SpinBox, "Port", {"Port:", group}},
        {d->edit_baza, QAccessible::EditableText, "Baza danych", {"Baza danych:", group}},
        {d->edit_uzytkownik, QAccessible::EditableText, "Użytkownik", {"Użytkownik:", group}},
        {d->edit_haslo, QAccessible::EditableText, "Hasło", {"Hasło:", group}},
        {d->btn_sprawdz, QAccessible::Button, "Sprawdź połączenie", {group}},
        {d->btn_zapisz, QAccessible::Button, "Zapisz", {}},
        {d->btn_anuluj, QAccessible::Button, "Anuluj", {}},
    };
    for (const Named& control : controls) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(control.widget);
        QVERIFY(node != nullptr);
        QCOMPARE(node->role(), control.role);
        QCOMPARE(node->text(QAccessible::Name), control.name);
        QStringList labels;
        for (const auto& [other, relation] : node->relations(QAccessible::Label)) {
            labels << other->text(QAccessible::Name);
        }
        QCOMPARE(labels, control.labels);
    }
    // A field's label is its buddy, so that clicking the label reaches it.
    for (QLabel* label : d->findChildren<QLabel*>()) {
        if (label->text().endsWith(QLatin1Char(':')) && label->buddy() == nullptr) {
            QFAIL(qPrintable(label->text() + QStringLiteral(" has no field")));
        }
    }

    // The choice moves with the arrows, as in any group of radio buttons;
    // Tab stops at the chosen one only.
    press(*d, Qt::Key_Tab);
    QCOMPARE(d->focusWidget(), d->btn_zapisz);
    press(*d, Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(d->focusWidget(), d->radio_lokalne);
    // Choosing the server opens its fields to Tab, in reading order.
    press(*d, Qt::Key_Down);
    QCOMPARE(d->focusWidget(), d->radio_serwer);
    QVERIFY(d->radio_serwer->isChecked());
    QVERIFY(!d->radio_lokalne->isChecked());
    const QList<QWidget*> order = {d->edit_serwer,     d->spin_port,  d->edit_baza,
                                   d->edit_uzytkownik, d->edit_haslo, d->btn_sprawdz,
                                   d->btn_zapisz,      d->btn_anuluj, d->radio_serwer};
    for (QWidget* next : order) {
        press(*d, Qt::Key_Tab);
        QCOMPARE(d->focusWidget(), next);
    }

    // What is typed as the password is not read out.
    d->edit_haslo->setFocus();
    QTest::keyClicks(d->edit_haslo, kPassword);
    const QString value =
        QAccessible::queryAccessibleInterface(d->edit_haslo)->text(QAccessible::Value);
    QVERIFY2(!value.contains(kPassword.left(4)), qPrintable(value));

    // Return on "Anuluj" closes it, and nothing is kept.
    d->btn_anuluj->setFocus();
    press(*d, Qt::Key_Return);
    QTRY_VERIFY(dialog() == nullptr);
    QVERIFY(!QFile::exists(settings_file_path()));
    QCOMPARE(read_archive_password().kind, KeyringAnswer::Kind::NoEntry);
    QCOMPARE(app().record_archive->location(), default_archive_path());

    // Escape does the same.
    d = open_dialog();
    QVERIFY(d);
    press(*d, Qt::Key_Escape);
    QTRY_VERIFY(dialog() == nullptr);
    QVERIFY(!QFile::exists(settings_file_path()));
}

void ArchiveDialogTest::server_chosen_checked_and_saved_by_keyboard() {
    start();
    ArchiveDialog* d = open_dialog();
    QVERIFY(d);
    press(*d, Qt::Key_Down);
    QVERIFY(d->radio_serwer->isChecked());
    tab_and_type(*d, d->edit_serwer, kHost);
    tab_and_type(*d, d->spin_port, QString::number(postgres_.port()));
    tab_and_type(*d, d->edit_baza, database());
    tab_and_type(*d, d->edit_uzytkownik, role());
    tab_and_type(*d, d->edit_haslo, kWrongPassword);
    QCOMPARE(d->spin_port->value(), postgres_.port());

    // A wrong password: the check says why, and nothing is kept.
    press(*d, Qt::Key_Tab);
    QCOMPARE(d->focusWidget(), d->btn_sprawdz);
    press(*d, Qt::Key_Space);
    QVERIFY2(d->result().startsWith(QStringLiteral("Nie udało się połączyć: ")) &&
                 d->result().contains(QStringLiteral("password authentication failed")),
             qPrintable(d->result()));
    QVERIFY(!d->result().contains(kWrongPassword));
    QCOMPARE(d->focusWidget(), d->btn_sprawdz);
    QVERIFY(!QFile::exists(settings_file_path()));
    QCOMPARE(read_archive_password().kind, KeyringAnswer::Kind::NoEntry);
    QCOMPARE(app().record_archive->location(), default_archive_path());

    // The right one, and Return on the button: the server's days.
    press(*d, Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(d->focusWidget(), d->edit_haslo);
    press(*d, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(d->edit_haslo, kPassword);
    press(*d, Qt::Key_Tab);
    press(*d, Qt::Key_Return);
    QCOMPARE(d->result(), QStringLiteral("Połączenie udane. Archiwum na serwerze: 7 dni."));
    QVERIFY(dialog() != nullptr);
    QVERIFY(!QFile::exists(settings_file_path()));

    // Return in a field saves.
    d->edit_haslo->setFocus();
    press(*d, Qt::Key_Return);
    QTRY_VERIFY(dialog() == nullptr);
    QVERIFY(program_.dialogs->messages.isEmpty());
    QCOMPARE(file_setting(), server_setting());
    QVERIFY2(!settings_file_bytes().contains(kPassword.toUtf8()), settings_file_bytes());
    const KeyringAnswer kept = read_archive_password();
    QCOMPARE(kept.kind, KeyringAnswer::Kind::Done);
    QVERIFY(kept.key == kPassword);
    // The server is the archive from now on, with the password typed.
    QCOMPARE(app().settings.archive, server_setting());
    QCOMPARE(app().record_archive->location(), server_shown());
    app().record_archive->begin_action();
    QCOMPARE(app().record_archive->contents()->days(), qint64{7});

    // And after a restart, with the password from the keyring.
    start();
    QCOMPARE(app().record_archive->location(), server_shown());
    QCOMPARE(app().record_archive->contents()->days(), qint64{7});
    QCOMPARE(testworld::files_holding(program_.env->config_home(), kPassword), QStringList());
    QCOMPARE(testworld::files_holding(program_.env->data_home(), kPassword), QStringList());

    // Back to this computer: the setting and the password go.
    d = open_dialog();
    QVERIFY(d);
    QCOMPARE(accessible_name(d->label_zawartosc), QStringLiteral("Dni w archiwum: 7\n"
                                                                 "Maków Mazowiecki: 5 dni\n"
                                                                 "50.0, 20.0: 2 dni"));
    QCOMPARE(d->focusWidget(), d->radio_serwer);
    press(*d, Qt::Key_Up);
    QCOMPARE(d->focusWidget(), d->radio_lokalne);
    QVERIFY(d->radio_lokalne->isChecked());
    QVERIFY(!d->edit_serwer->isEnabled());
    press(*d, Qt::Key_Return);
    QTRY_VERIFY(dialog() == nullptr);
    QVERIFY(!settings_file_bytes().contains("ARCHIVE"));
    QCOMPARE(read_archive_password().kind, KeyringAnswer::Kind::NoEntry);
    QVERIFY(app().settings.archive.isEmpty());
    QCOMPARE(app().record_archive->location(), default_archive_path());
}

void ArchiveDialogTest::without_a_keyring_the_password_is_not_kept() {
    // A process keeps the session bus it first reached: without a keyring
    // only in a run of its own (test_archive_dialog_without_keyring).
    if (!qEnvironmentVariableIsEmpty("ZORVA_TEST_KEYRING")) {
        QSKIP("a keyring answers in this run");
    }
    testworld::write_settings_file("ARCHIVE=" + server_setting().toUtf8() + "\n");
    start(false);
    ArchiveDialog* d = open_dialog();
    QVERIFY(d);
    // No keyring gave the password at start, and the server wants one.
    QVERIFY2(accessible_name(d->label_zawartosc)
                 .startsWith(QStringLiteral("Nie można odczytać archiwum: ")),
             qPrintable(accessible_name(d->label_zawartosc)));
    QVERIFY2(d->notice().contains(QStringLiteral("~/.pgpass")), qPrintable(d->notice()));
    QVERIFY(d->radio_serwer->isChecked());
    d->edit_haslo->setFocus();
    QTest::keyClicks(d->edit_haslo, kPassword);
    press(*d, Qt::Key_Return);
    QTRY_VERIFY(dialog() == nullptr);

    // Said once, without the password; the choice itself is kept.
    QCOMPARE(program_.dialogs->messages.size(), 1);
    const auto& warning = program_.dialogs->messages.constFirst();
    QCOMPARE(warning.kind, MessageKind::Warning);
    QVERIFY2(warning.text.contains(QStringLiteral("~/.pgpass")), qPrintable(warning.text));
    QVERIFY(!warning.text.contains(kPassword));
    QCOMPARE(file_setting(), server_setting());
    // The password serves until the program ends, and is in no file.
    QCOMPARE(app().record_archive->contents()->days(), qint64{7});
    QCOMPARE(testworld::files_holding(program_.env->config_home(), kPassword), QStringList());
    QCOMPARE(testworld::files_holding(program_.env->data_home(), kPassword), QStringList());
}

void ArchiveDialogTest::environment_wins_over_the_settings_file() {
    const QString own_file = program_.env->data_home() + QStringLiteral("/wlasne.sqlite");
    program_.env->set("ZORVA_ARCHIVE", own_file);
    start();
    ArchiveDialog* d = open_dialog();
    QVERIFY(d);
    QVERIFY2(d->notice().contains(QStringLiteral("ZORVA_ARCHIVE")), qPrintable(d->notice()));
    QCOMPARE(accessible_name(d->label_w_uzyciu), QStringLiteral("Na tym komputerze: ") + own_file);
    d->radio_serwer->setChecked(true);
    d->edit_serwer->setText(kHost);
    d->spin_port->setValue(postgres_.port());
    d->edit_baza->setText(database());
    d->edit_uzytkownik->setText(role());
    d->edit_haslo->setText(kPassword);
    QTest::mouseClick(d->btn_zapisz, Qt::LeftButton);
    QTRY_VERIFY(dialog() == nullptr);
    // The file holds the choice for when the variable is gone; the program
    // goes on with the variable's archive.
    QCOMPARE(file_setting(), server_setting());
    QCOMPARE(app().record_archive->location(), own_file);
    QCOMPARE(app().settings.archive, own_file);
}

void ArchiveDialogTest::long_server_name_fits_at_this_scale() {
    QUrl address(server_uri(kLongHost, postgres_.port(), database(), role()));
    address.setQuery(QStringLiteral("hostaddr=127.0.0.1"));
    const QString setting = address.toString(QUrl::FullyEncoded);
    testworld::write_settings_file("ARCHIVE=" + setting.toUtf8() + "\n");
    program_.env->use_test_keyring();
    QCOMPARE(store_archive_password(kPassword).kind, KeyringAnswer::Kind::Done);
    start();
    ArchiveDialog* d = open_dialog();
    QVERIFY(d);
    QVERIFY2(accessible_name(d->label_w_uzyciu).contains(kLongHost),
             qPrintable(accessible_name(d->label_w_uzyciu)));
    QVERIFY(accessible_name(d->label_zawartosc).startsWith(QStringLiteral("Dni w archiwum: 7")));
    QCOMPARE(d->edit_serwer->text(), kLongHost);

    // Unchanged fields keep the setting as written, hostaddr and all; a
    // wrong password gives the server's long answer.
    d->edit_haslo->setText(kWrongPassword);
    QTest::mouseClick(d->btn_sprawdz, Qt::LeftButton);
    QVERIFY2(d->result().contains(QStringLiteral("password authentication failed")),
             qPrintable(d->result()));
    QCoreApplication::processEvents();

    const QString scale = QString::number(d->devicePixelRatioF());
    testworld::save_screenshot(d, QStringLiteral("archive_dialog_scale_") + scale);
    // The dialog and its buttons stay on the screen; what does not fit
    // scrolls above them.
    QVERIFY2(d->height() <= free_height(d), qPrintable(QString::number(d->height())));
    QVERIFY2(d->screen()->availableGeometry().contains(d->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                            .arg(d->frameGeometry().x())
                            .arg(d->frameGeometry().y())
                            .arg(d->frameGeometry().width())
                            .arg(d->frameGeometry().height())
                            .arg(d->screen()->availableGeometry().width())
                            .arg(d->screen()->availableGeometry().height())));
    for (QPushButton* button : {d->btn_zapisz, d->btn_anuluj}) {
        QVERIFY(d->rect().contains(QRect(button->mapTo(d, QPoint(0, 0)), button->size())));
    }
    auto* scroll = d->findChild<QScrollArea*>();
    QVERIFY(scroll != nullptr);
    QWidget* body = scroll->widget();
    QVERIFY(body->width() <= scroll->viewport()->width());
    // Nothing runs past the edge or is cut short.
    for (QWidget* widget : body->findChildren<QWidget*>()) {
        if (!widget->isVisible()) {
            continue;
        }
        const QRect placed(widget->mapTo(body, QPoint(0, 0)), widget->size());
        QVERIFY2(body->rect().contains(placed),
                 qPrintable(widget->metaObject()->className() + QStringLiteral(" ends at ") +
                            QString::number(placed.right())));
        QVERIFY2(widget->height() >= widget->minimumSizeHint().height(),
                 widget->metaObject()->className());
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            QVERIFY2(label->width() >= label->minimumSizeHint().width(), qPrintable(label->text()));
            QVERIFY2(label->height() >= (label->wordWrap() ? label->heightForWidth(label->width())
                                                           : label->sizeHint().height()),
                     qPrintable(label->text()));
        }
    }
}

QTEST_MAIN(ArchiveDialogTest)
#include "test_archive_dialog.moc"
