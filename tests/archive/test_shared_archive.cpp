#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/zorva_app.h"
#include "app_harness.h"
#include "archive_fixtures.h"
#include "lists/read_only_combo.h"
#include "look/resource_paths.h"
#include "pdf_reader.h"
#include "postgres_server.h"
#include "report_fixtures.h"
#include "test_server.h"

using namespace std::chrono_literals;
using namespace zorva;
using testworld::january;
using testworld::Reply;

// Two computers pointed at one PostgreSQL server: what one fetched, the
// other reports without the service; a server that goes away in the middle
// of a report stands aside, and is used again once it is back.
class SharedArchiveTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanup();
    void second_computer_reports_what_the_first_fetched();
    void server_away_in_the_middle_of_a_report();

  private:
    // A program on a computer of its own (its own settings and data
    // folders) pointed at the shared server, as of 5 March 2025.
    bool start_computer(testworld::RunningProgram& program);
    void choose_january(testworld::RunningProgram& program) {
        testworld::choose_january(*program.app, 1, 31);
    }
    void generate(testworld::RunningProgram& program) {
        QTest::mouseClick(program.app->btn_generuj, Qt::LeftButton);
    }

    testworld::TestServer service_;
    testworld::PostgresServer database_;
    QTemporaryDir folder_;
    QString pgpass_;
    testworld::RunningProgram first_;
    testworld::RunningProgram second_;
};

void SharedArchiveTest::initTestCase() {
    QVERIFY(service_.start());
    QVERIFY2(database_.start(), database_.last_error().c_str());
    QVERIFY(database_.create_role("biuro", "haslo-biura"));
    QVERIFY(database_.create_database("pogoda", "biuro"));
    // The password where libpq looks for it; no keyring in these tests.
    pgpass_ = folder_.filePath("pgpass");
    QFile file(pgpass_);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("*:*:pogoda:biuro:haslo-biura\n");
    file.close();
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

void SharedArchiveTest::cleanup() {
    first_.stop();
    second_.stop();
    zorva::set_base_path_for_tests(testworld::source_resources());
}

bool SharedArchiveTest::start_computer(testworld::RunningProgram& program) {
    const bool started = program.start_with(
        [this](testworld::Environment& env) {
            env.use_server(service_);
            env.set("PGPASSFILE", pgpass_);
            env.set(
                "ZORVA_ARCHIVE",
                QString::fromStdString(database_.uri(
                    "biuro", "pogoda", "sslmode=verify-full&sslrootcert=" + database_.ca_path())));
        },
        QDateTime(QDate(2025, 3, 5), QTime(14, 7)));
    if (!started) {
        return false;
    }
    program.app->set_tab(QStringLiteral("Raporty"));
    return true;
}

void SharedArchiveTest::second_computer_reports_what_the_first_fetched() {
    service_.script("GET", "/point/daily", Reply::ok(january(1, 31), "application/json"));
    QVERIFY(start_computer(first_));
    choose_january(first_);
    generate(first_);  // the save dialog is cancelled; the answer is kept on the server
    QCOMPARE(first_.dialogs->save_requests.size(), 1);
    first_.stop();

    // The other computer cannot reach the service at all.
    QVERIFY(start_computer(second_));
    second_.app->settings.api_host = testworld::closed_host();
    QVERIFY(second_.app->record_archive->location().contains(QStringLiteral("/pogoda")));
    const QString path = folder_.filePath(QStringLiteral("z-serwera.pdf"));
    second_.dialogs->next_answers = {true};
    second_.dialogs->next_file_names = QStringList{path};
    choose_january(second_);
    generate(second_);

    QCOMPARE(second_.dialogs->messages.size(), 2);
    QCOMPARE(second_.dialogs->messages[0].kind, MessageKind::Question);
    QVERIFY(
        second_.dialogs->messages[0].text.contains(QStringLiteral("(dane pobrane 05-03-2025)")));
    const QString text = testworld::read_pdf_text(path).all_text();
    QCOMPARE(text.count(QStringLiteral("-2.0 3.5 - 0.0 210.0 1009.6")), 31);
    // Nothing went into a file on the second computer.
    QVERIFY(
        !QFileInfo::exists(second_.env->data_home() + QStringLiteral("/zorva/archiwum.sqlite")));
}

void SharedArchiveTest::server_away_in_the_middle_of_a_report() {
    service_.script("GET", "/point/daily", Reply::ok(january(1, 31), "application/json"));
    QVERIFY(start_computer(first_));
    choose_january(first_);
    generate(first_);

    // The database server stops while the service is still answering.
    QString colder = QString::fromStdString(january(1, 31));
    colder.replace(QStringLiteral("\"tmin\":-2.0"), QStringLiteral("\"tmin\":-7.5"));
    service_.script("GET", "/point/daily",
                    Reply::ok(colder.toStdString(), "application/json").delayed(1500ms));
    QTimer::singleShot(100ms, [this] { database_.stop(); });
    const QString path = folder_.filePath(QStringLiteral("z-serwisu.pdf"));
    first_.dialogs->next_file_names = QStringList{path};
    testworld::CapturedErrors errors;
    generate(first_);
    QVERIFY(!database_.running());
    // The report comes from the service, as if there were no archive.
    QCOMPARE(first_.dialogs->messages.size(), 1);
    QCOMPARE(first_.dialogs->messages[0].text, QStringLiteral("Zapisano raport PDF:\n") + path);
    QCOMPARE(testworld::read_pdf_text(path).all_text().count(QStringLiteral("-7.5 3.5")), 31);
    QCOMPARE(errors.lines().size(), 1);
    QVERIFY2(errors.lines()[0].contains(QStringLiteral("niedostępne")),
             qPrintable(errors.lines()[0]));

    // Back again: the next lookup, with the service away, is answered from the server.
    QVERIFY2(database_.start(), database_.last_error().c_str());
    first_.app->settings.api_host = testworld::closed_host();
    first_.app->set_tab(QStringLiteral("Pogoda"));
    first_.app->combo_miasto->pick(QStringLiteral("Maków Mazowiecki"));
    first_.app->combo_rok->pick(QStringLiteral("2025"));
    first_.app->combo_miesiac->pick(QStringLiteral("Styczeń"));
    first_.app->combo_dzien->pick(QStringLiteral("05"));
    QTest::mouseClick(first_.app->btn_sprawdz, Qt::LeftButton);
    QCOMPARE(first_.app->label_polaczenie->text(),
             QStringLiteral("Brak połączenia — dane z archiwum (pobrane 05-03-2025)"));
    QVERIFY(first_.app->labels_temp.at(QStringLiteral("tmin"))
                ->text()
                .contains(QStringLiteral("-2.0")));
    QCOMPARE(errors.lines().size(), 1);
}

QTEST_MAIN(SharedArchiveTest)
#include "test_shared_archive.moc"
