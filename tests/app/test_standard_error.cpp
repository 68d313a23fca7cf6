// Standard error stays the program's own: a start, a lookup, a report and a
// download against the test world make the Qt libraries print nothing.

#include <QFile>
#include <QMainWindow>
#include <QMutex>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/zorva_app.h"
#include "app_harness.h"
#include "lists/read_only_combo.h"
#include "report_fixtures.h"
#include "site_paths.h"
#include "test_server.h"

using namespace zorva;
using testworld::at;
using testworld::image_path;
using testworld::Reply;

namespace {

// Every message that reaches Qt's message handler while it is installed,
// from any thread, except the program's own start-up milestones.
class PrintedMessages {
  public:
    PrintedMessages() {
        instance_ = this;
        passed_on_ = qInstallMessageHandler(&PrintedMessages::record);
    }
    ~PrintedMessages() {
        qInstallMessageHandler(passed_on_);
        instance_ = nullptr;
    }
    PrintedMessages(const PrintedMessages&) = delete;
    PrintedMessages& operator=(const PrintedMessages&) = delete;

    QStringList texts() const {
        const QMutexLocker lock(&mutex_);
        return texts_;
    }

  private:
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        const bool own =
            context.category != nullptr && qstrncmp(context.category, "zorva.", 6) == 0;
        // The offscreen platform the tests run on says this of every window
        // of a fixed size; a desktop platform supports it and says nothing.
        const bool offscreen =
            text == QLatin1String("This plugin does not support propagateSizeHints()");
        if (!own && !offscreen && instance_ != nullptr) {
            const QMutexLocker lock(&instance_->mutex_);
            instance_->texts_ << text;
        }
        passed_on_(type, context, text);
    }

    static inline PrintedMessages* instance_ = nullptr;
    static inline QtMessageHandler passed_on_ = nullptr;
    mutable QMutex mutex_;
    QStringList texts_;
};

}  // namespace

class StandardErrorTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanup();
    void nothing_printed_data();
    void nothing_printed();

  private:
    testworld::TestServer server_;
    testworld::RunningProgram program_;
    QTemporaryDir out_;
};

void StandardErrorTest::initTestCase() {
    QVERIFY(server_.start());
    // Months from October 2024 on have their summaries and older ones do
    // not, so the probe's window has questions out past the first miss,
    // which it drops.
    server_.script("HEAD", "/", Reply::with_status(200));
    for (QDate month(2024, 10, 1); month <= QDate(2025, 2, 1); month = month.addMonths(1)) {
        server_.script("HEAD", image_path(month), Reply::with_status(200));
    }
    server_.set_fallback(Reply::with_status(404));
    server_.script("GET", "/point/daily", Reply::ok(testworld::kJanuary, "application/json"));
    server_.script("GET", image_path(2025, 2), Reply::ok(std::string(100000, 'p'), "image/png"));
}

void StandardErrorTest::cleanup() {
    program_.stop();
}

void StandardErrorTest::nothing_printed_data() {
    QTest::addColumn<QString>("action");
    QTest::newRow("start and close") << "close";
    QTest::newRow("lookup") << "lookup";
    QTest::newRow("report") << "report";
    QTest::newRow("download") << "download";
}

void StandardErrorTest::nothing_printed() {
    QFETCH(QString, action);
    const PrintedMessages printed;
    // Each start drops the probe's questions past the first miss.
    for (int start = 0; start < 3; ++start) {
        program_.stop();
        QVERIFY(program_.start(server_, at(2025, 3, 20)));
    }
    ZorvaApp& app = *program_.app;
    QCOMPARE(app.combo_z_miesiacrok->entries().size(), 5);
    testworld::ScriptedDialogs& boxes = *program_.dialogs;
    if (action == QLatin1String("lookup")) {
        app.combo_rok->pick(QStringLiteral("2025"));
        app.combo_miesiac->pick(QStringLiteral("Styczeń"));
        app.combo_dzien->pick(QStringLiteral("05"));
        QTest::mouseClick(app.btn_sprawdz, Qt::LeftButton);
        QVERIFY(app.btn_sprawdz->isEnabled());
    } else if (action == QLatin1String("report")) {
        app.set_tab(QStringLiteral("Raporty"));
        testworld::choose_january(app);
        boxes.next_file_names = QStringList{out_.filePath(QStringLiteral("raport.pdf"))};
        QTest::mouseClick(app.btn_generuj, Qt::LeftButton);
        QVERIFY(QFile::exists(out_.filePath(QStringLiteral("raport.pdf"))));
    } else if (action == QLatin1String("download")) {
        app.set_tab(QStringLiteral("Raporty"));
        boxes.next_file_names = QStringList{out_.filePath(QStringLiteral("luty.png"))};
        QTest::mouseClick(app.btn_zestawienia, Qt::LeftButton);
        QCOMPARE(QFile(out_.filePath(QStringLiteral("luty.png"))).size(), qint64(100000));
    } else {
        app.root->close();
    }
    // Answers dropped along the way may still be arriving.
    QTest::qWait(300);
    program_.stop();
    QTest::qWait(100);
    QCOMPARE(printed.texts(), QStringList());
}

QTEST_MAIN(StandardErrorTest)
#include "test_standard_error.moc"
