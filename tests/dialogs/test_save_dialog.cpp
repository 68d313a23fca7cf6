/*
 * Drives the real save dialog the way a user would and checks the name it proposes, the path it
 * returns and the filter it reports. The call under test blocks while the dialog is open, so the
 * steps are scheduled beforehand with when_open and run inside the dialog's own event loop. They
 * record the proposed name in a local variable, which is compared once the call has returned.
 */
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "dialogs/dialogs.h"

using namespace zorva;

namespace {

const QString kPdf = QStringLiteral("PDF (*.pdf)");
const QString kCsv = QStringLiteral("CSV (*.csv)");

// Runs `act` on the save dialog once it is open.
void when_open(const std::function<void(QFileDialog&)>& act) {
    // Has no parent and frees itself once a dialog is found. It is stopped before `act` runs, so a
    // nested event loop can't start `act` twice, and deleteLater keeps the lambda alive while it
    // is still executing.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(*dialog);
        }
    });
    poll->start(10);
}

// Picks a file type in the dialog as a user does, through its type list.
void pick_type(QFileDialog& dialog, int index) {
    // Found by the object name inside Qt's own widget dialog; a native dialog would have no such
    // child.
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    // Changing the index in code doesn't emit the activated signals, which Qt keeps for user
    // actions, so they are emitted by hand.
    types->setCurrentIndex(index);
    emit types->activated(index);
    emit types->textActivated(types->itemText(index));
}

}  // namespace

class SaveDialogTest : public QObject {
    Q_OBJECT
  private slots:
    void chosen_type_shapes_the_name_data();
    void chosen_type_shapes_the_name();
};

void SaveDialogTest::chosen_type_shapes_the_name_data() {
    QTest::addColumn<int>("type");       // index of the type picked, -1: left as offered
    QTest::addColumn<QString>("typed");  // name typed after that, empty: the proposed one kept
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("filter");

    QTest::newRow("offered type") << -1 << ""
                                  << "Raport.pdf"
                                  << "Raport.pdf" << kPdf;
    QTest::newRow("CSV picked") << 1 << ""
                                << "Raport.csv"
                                << "Raport.csv" << kCsv;
    // The suffix follows the picked type, not the request's default: "dane" becomes "dane.csv".
    QTest::newRow("CSV picked, name typed without extension") << 1 << "dane"
                                                              << "Raport.csv"
                                                              << "dane.csv" << kCsv;
    // A typed extension wins over the picked type, yet the filter still reports CSV.
    QTest::newRow("CSV picked, PDF typed") << 1 << "dane.pdf"
                                           << "Raport.csv"
                                           << "dane.pdf" << kCsv;
    QTest::newRow("CSV then PDF picked") << 1 << ""
                                         << "Raport.csv"
                                         << "Raport.pdf" << kPdf;
}

void SaveDialogTest::chosen_type_shapes_the_name() {
    QFETCH(int, type);
    QFETCH(QString, typed);
    QFETCH(QString, proposed);
    QFETCH(QString, chosen);
    QFETCH(QString, filter);

    QTemporaryDir folder;
    SaveFileRequest request;
    request.initial_name = folder.filePath(QStringLiteral("Raport.pdf"));
    request.name_filters = {kPdf, kCsv};
    request.default_suffix = QStringLiteral("pdf");
    QString seen;
    when_open([&](QFileDialog& dialog) {
        if (type >= 0) {
            pick_type(dialog, type);
        }
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        // Read after the first pick but before the second one and before typing, so the last row
        // sees "Raport.csv" although it ends as "Raport.pdf".
        seen = name->text();
        if (QTest::currentDataTag() == QByteArray("CSV then PDF picked")) {
            pick_type(dialog, 0);
        }
        if (!typed.isEmpty()) {
            name->setText(typed);
        }
        // Queued, so the dialog closes only after this function has returned; called by name
        // because QFileDialog keeps accept protected.
        QMetaObject::invokeMethod(&dialog, "accept", Qt::QueuedConnection);
    });

    const SaveFileChoice choice = dialogs().choose_save_file(request);

    QCOMPARE(seen, proposed);
    QCOMPARE(choice.path, folder.filePath(chosen));
    QCOMPARE(choice.filter, filter);
}

QTEST_MAIN(SaveDialogTest)
#include "test_save_dialog.moc"
