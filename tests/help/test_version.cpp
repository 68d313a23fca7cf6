/*
 * Tests how version texts are read, compared and taken from the version file. parse_version()
 * splits a text into pieces, compare_versions() orders two such lists, and version_text() turns
 * the file's JSON member into the text to parse. The tables use 2.4 as the fixed opposite side,
 * and the last test joins the steps by parsing what version_text() returned.
 */
#include <QTest>

#include "help/version.h"

using namespace zorva;

class VersionTest : public QObject {
    Q_OBJECT
  private slots:
    void compared_with_own_version_data();
    void compared_with_own_version();
    void pieces_compare_by_value();
    void version_text_from_the_file_data();
    void version_text_from_the_file();
};

void VersionTest::compared_with_own_version_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("order");  // against "2.4": newer 1, equal 0, older -1
    QTest::newRow("2.4") << "2.4" << 0;
    QTest::newRow("02.4") << "02.4" << 0;
    // The shared pieces are equal, so the longer list wins: 2, 4, 0 is newer than 2, 4.
    QTest::newRow("2.4.0") << "2.4.0" << 1;
    QTest::newRow("2.10") << "2.10" << 1;
    QTest::newRow("2.3.9") << "2.3.9" << -1;
    QTest::newRow("blanks around") << " 2.5 " << 1;
    // Blanks around a piece are ignored, so this reads as 2.5.
    QTest::newRow("blanks in pieces") << "2. 5" << 1;
    QTest::newRow("plus sign") << "+2.4" << 0;
    QTest::newRow("minus") << "-2.4" << -1;
    QTest::newRow("empty") << "" << -1;
    // One bad piece spoils the whole text: it is not read as 2.5 but ranks below 2.4.
    QTest::newRow("letter prefix") << "v2.5" << -1;
    QTest::newRow("dash suffix") << "2.5-beta" << -1;
    QTest::newRow("two dots") << "2..4" << -1;
    QTest::newRow("trailing dot") << "2.4." << -1;
    QTest::newRow("leading dot") << ".5" << -1;
    QTest::newRow("blank after sign") << "- 2" << -1;
    QTest::newRow("two signs") << "+-3" << -1;
    QTest::newRow("blank between digits") << "2.1 0" << -1;
    // Too large for a 64-bit integer, yet it must neither overflow nor count as invalid.
    QTest::newRow("huge piece") << "2.123456789012345678901234567890" << 1;
    QTest::newRow("huge first piece") << "99999999999999999999999" << 1;
    QTest::newRow("3") << "3" << 1;
    QTest::newRow("2") << "2" << -1;
}

void VersionTest::compared_with_own_version() {
    QFETCH(QString, text);
    QFETCH(int, order);
    QCOMPARE(compare_versions(parse_version(text), parse_version(QStringLiteral("2.4"))), order);
    // Swapping the sides must flip the sign, and equal versions stay 0 both ways.
    QCOMPARE(compare_versions(parse_version(QStringLiteral("2.4")), parse_version(text)), -order);
}

void VersionTest::pieces_compare_by_value() {
    const auto newer = [](const char* a, const char* b) {
        return compare_versions(parse_version(QString::fromLatin1(a)),
                                parse_version(QString::fromLatin1(b))) > 0;
    };
    QVERIFY(newer("2.10", "2.9"));
    // The numbers differ only in the last of 24 digits, which a double would lose.
    QVERIFY(newer("100000000000000000000001", "100000000000000000000000"));
    QVERIFY(!newer("000000000000000000000000000007", "7"));
    QVERIFY(newer("-1", "-2"));
    // Together with the next line: neither zero is newer, so the sign of zero has no weight.
    QVERIFY(!newer("-0", "0"));
    QVERIFY(!newer("0", "-0"));
    // An unreadable text becomes a single piece of zero, not an empty list, so front() is valid.
    QCOMPARE(parse_version(QStringLiteral("v2")).size(), size_t(1));
    QCOMPARE(parse_version(QStringLiteral("v2")).front().digits, std::string("0"));
}

void VersionTest::version_text_from_the_file_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("text");
    QTest::newRow("text") << QByteArray(R"({"version":"2.5"})") << "2.5";
    // In the raw string \n is a JSON escape; it becomes a line break and is trimmed with the
    // blanks.
    QTest::newRow("text with blanks") << QByteArray(R"({"version":"  2.5\n"})") << "2.5";
    QTest::newRow("number 2.5") << QByteArray(R"({"version":2.5})") << "2.5";
    QTest::newRow("number 2.10") << QByteArray(R"({"version":2.10})") << "2.1";
    QTest::newRow("whole number") << QByteArray(R"({"version":3})") << "3";
    QTest::newRow("missing") << QByteArray(R"({"latest":"9.9"})") << "";
    // A member that is neither text nor number is shown as its JSON text, which then parses to
    // zero.
    QTest::newRow("null") << QByteArray(R"({"version":null})") << "null";
    QTest::newRow("array") << QByteArray(R"({"version":[3,0]})") << "[3,0]";
}

void VersionTest::version_text_from_the_file() {
    QFETCH(QByteArray, file);
    QFETCH(QString, text);
    const QString shown = version_text(nlohmann::json::parse(file.toStdString()));
    QCOMPARE(shown, text);
    if (text == QLatin1String("null") || text.startsWith(QLatin1Char('['))) {
        QCOMPARE(parse_version(shown).front().digits, std::string("0"));
    }
}

QTEST_MAIN(VersionTest)
#include "test_version.moc"
