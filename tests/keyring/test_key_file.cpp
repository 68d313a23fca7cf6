// The settings file's text with the key put in or taken out: every other
// line stays, and the INI reader finds the key, whatever it holds.
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "keyring/key_file.h"

using namespace zorva;

class KeyFileTest : public QObject {
    Q_OBJECT
  private slots:
    void key_line_data();
    void key_line();
};

void KeyFileTest::key_line_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("new file") << QString() << "abc"
                              << "API_KEY=\"abc\"\n";
    QTest::newRow("replaces, keeps the rest")
        << "SITE_URL=https://a.pl\n  API_KEY = old\nCA_FILE=/x.pem\n"
        << "abc"
        << "API_KEY=\"abc\"\nSITE_URL=https://a.pl\nCA_FILE=/x.pem\n";
    QTest::newRow("under [General]") << "[General]\nSITE_URL=x\n"
                                     << "abc"
                                     << "[General]\nAPI_KEY=\"abc\"\nSITE_URL=x\n";
    QTest::newRow("before another section") << "[inne]\na=1\n"
                                            << "abc"
                                            << "API_KEY=\"abc\"\n[inne]\na=1\n";
    QTest::newRow("removed") << "API_KEY=old\nSITE_URL=x" << QString() << "SITE_URL=x\n";
    QTest::newRow("removed, nothing left") << "API_KEY=old\n" << QString() << QString();
    QTest::newRow("quotes, commas and backslashes") << QString() << R"(a,b"c\d)"
                                                    << "API_KEY=\"a,b\\\"c\\\\d\"\n";
    // A line break cannot start a line, and so a setting, of its own.
    QTest::newRow("line breaks and a tab") << QString() << "a\nSITE_URL=x\r\tb"
                                           << "API_KEY=\"a\\nSITE_URL=x\\r\\tb\"\n";
}

void KeyFileTest::key_line() {
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const QString written = settings_text_with_key(text, key);
    QCOMPARE(written, expected);

    // Read back as the program reads its settings.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("zorva.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(written.toUtf8());
    file.close();
    const QSettings settings(path, QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("API_KEY")).toString(), key);
}

QTEST_MAIN(KeyFileTest)
#include "test_key_file.moc"
