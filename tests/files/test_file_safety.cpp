// A save that fails never costs the user the file that was there: whatever
// goes wrong, an existing file stays byte for byte as it was, and the
// message says why in Polish.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

#include "app/zorva_app.h"
#include "app_harness.h"
#include "files/atomic_file.h"
#include "files/file_errors.h"
#include "lists/read_only_combo.h"
#include "test_server.h"

using namespace zorva;
using testworld::Reply;

namespace {

const QByteArray kEarlier = QByteArrayLiteral("%PDF-1.4 an earlier report, kept byte for byte");

void write_earlier(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kEarlier);
}

QByteArray read_all(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The description of the failure when `size` bytes of `fill` are saved at
// `path` by a process of its own whose files may grow to `limit` bytes at
// most: a full disk or a quota, as far as the writer can tell, and one that
// binds root too. The process sets itself up as the program does and leaves
// the file-size signal to it: a program that let the signal end it says
// "killed".
QString save_with_file_size_limit(const QString& path, int size, char fill, qint64 limit) {
    QProcess probe;
    probe.start(QStringLiteral(ZORVA_SAVE_PROBE),
                {path, QString::number(size), QString(QLatin1Char(fill)), QString::number(limit)});
    if (!probe.waitForFinished(60000)) {
        probe.kill();
        probe.waitForFinished();
        return QStringLiteral("no answer");
    }
    if (probe.exitStatus() == QProcess::CrashExit) {
        return QStringLiteral("killed");
    }
    return QString::fromUtf8(probe.readAllStandardOutput());
}

}  // namespace

class FileSafetyTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanup();
    void os_errors_in_polish_data();
    void os_errors_in_polish();
    void a_full_disk_keeps_the_earlier_pdf();
    void a_folder_without_new_files_keeps_the_earlier_file();

  private:
    void start_download(const Reply& answer, const QString& target);
    testworld::TestServer server_;
    testworld::RunningProgram program_;
    QTemporaryDir out_;
};

void FileSafetyTest::initTestCase() {
    QVERIFY(server_.start());
    QVERIFY(out_.isValid());
}

void FileSafetyTest::cleanup() {
    refuse_new_files_for_tests(0);
    program_.stop();
}

void FileSafetyTest::os_errors_in_polish_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("text");
    QTest::newRow("no space") << ENOSPC << "brak miejsca na dysku";
    QTest::newRow("quota") << EDQUOT << "przekroczono przydział miejsca na dysku";
    QTest::newRow("too large") << EFBIG << "plik przekracza dopuszczalny rozmiar";
    QTest::newRow("read-only") << EROFS << "dysk jest tylko do odczytu";
    QTest::newRow("permission") << EACCES << "brak uprawnień do zapisu w folderze";
    QTest::newRow("not permitted") << EPERM << "brak uprawnień do zapisu w folderze";
    QTest::newRow("no folder") << ENOENT << "folder nie istnieje";
    QTest::newRow("not a folder") << ENOTDIR << "folder nie istnieje";
    QTest::newRow("a folder") << EISDIR << "pod tą nazwą jest folder";
    QTest::newRow("long name") << ENAMETOOLONG << "nazwa pliku jest zbyt długa";
    QTest::newRow("device") << EIO << "błąd odczytu lub zapisu na dysku";
    QTest::newRow("other") << EDOM << QStringLiteral("błąd systemu plików (kod %1)").arg(EDOM);
    QTest::newRow("none") << 0 << "Nieznany błąd";
}

void FileSafetyTest::os_errors_in_polish() {
    QFETCH(int, error);
    QFETCH(QString, text);
    QCOMPARE(describe_file_error(error), text);
}

void FileSafetyTest::a_full_disk_keeps_the_earlier_pdf() {
    const QString target = out_.filePath(QStringLiteral("raport.pdf"));
    write_earlier(target);

    const QString failure = save_with_file_size_limit(target, 256 * 1024, 'x', 64 * 1024);

    QVERIFY2(failure.endsWith(QStringLiteral(": plik przekracza dopuszczalny rozmiar")),
             qPrintable(failure));
    QCOMPARE(read_all(target), kEarlier);
    QCOMPARE(QDir(out_.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("raport.pdf")});

    // Within the limit the new report takes the earlier one's place.
    QCOMPARE(save_with_file_size_limit(target, 1000, 'y', 64 * 1024), QStringLiteral("saved"));
    QCOMPARE(read_all(target), QByteArray(1000, 'y'));
}

void FileSafetyTest::start_download(const Reply& answer, const QString& target) {
    server_.clear_script();
    server_.script("GET", "/app/zestawienia/2023/10.png", answer);
    QVERIFY(program_.start(server_));
    ZorvaApp& app = *program_.app;
    app.set_tab(QStringLiteral("Raporty"));
    app.combo_z_miesiacrok->set_entries({QStringLiteral("Październik 2023")});
    app.combo_z_miesiacrok->set_text(QStringLiteral("Październik 2023"));
    program_.dialogs->next_file_names = QStringList{target};
    QTest::mouseClick(app.btn_zestawienia, Qt::LeftButton);
}

void FileSafetyTest::a_folder_without_new_files_keeps_the_earlier_file() {
    const QString target = out_.filePath(QStringLiteral("zestawienie.png"));
    write_earlier(target);
    refuse_new_files_for_tests(EACCES);

    start_download(Reply::ok(std::string(200000, 'p'), "image/png"), target);

    QCOMPARE(program_.dialogs->messages.size(), 1);
    const QString text = program_.dialogs->messages[0].text;
    QVERIFY2(text.startsWith(QStringLiteral("Nie udało się zapisać pliku:\n")), qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral(": brak uprawnień do zapisu w folderze")),
             qPrintable(text));
    QCOMPARE(read_all(target), kEarlier);

    // A PDF over it is refused the same way.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, write_file_safely(target, "%PDF-1.4 new"));
    QCOMPARE(read_all(target), kEarlier);
    QCOMPARE(
        QDir(out_.path()).entryList({QStringLiteral("*zestawienie*")}, QDir::Files | QDir::Hidden),
        QStringList{QStringLiteral("zestawienie.png")});
}

QTEST_MAIN(FileSafetyTest)
#include "test_file_safety.moc"
