/*
 * Checks how texts shown on screen become plain names. zorva::spoken_name drops a picture or tick
 * before the words, outer spaces and the ampersands that mark mnemonics; zorva::name_from_label
 * also drops the colon that ends a label. Each _data slot fills the rows for its namesake, which
 * makes one comparison a row.
 */
#include <QTest>

#include "rules/spoken_name.h"

using namespace zorva;

class SpokenNameTest : public QObject {
    Q_OBJECT
  private slots:
    void spoken_name_data();
    void spoken_name();
    void name_from_label_data();
    void name_from_label();
};

void SpokenNameTest::spoken_name_data() {
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("spoken");

    QTest::newRow("active view") << QStringLiteral("✓ Pogoda") << QStringLiteral("Pogoda");
    QTest::newRow("inactive view") << QStringLiteral("  Raporty") << QStringLiteral("Raporty");
    QTest::newRow("active view with mnemonic")
        << QStringLiteral("✓ &Pogoda") << QStringLiteral("Pogoda");
    QTest::newRow("mnemonic inside") << QStringLiteral("P&omoc") << QStringLiteral("Pomoc");
    // A doubled ampersand stands for a visible one and must survive as "&", while a single one, as
    // in "P&omoc", vanishes.
    QTest::newRow("doubled ampersand is one")
        << QStringLiteral("Kowalski && syn") << QStringLiteral("Kowalski & syn");
    QTest::newRow("emoji before the words") << QStringLiteral("🏠  Strona domowa ZORVA sp. z o.o.")
                                            << QStringLiteral("Strona domowa ZORVA sp. z o.o.");
    QTest::newRow("emoji and mnemonic") << QStringLiteral("🔄  Sprawdź dostępność &aktualizacji")
                                        << QStringLiteral("Sprawdź dostępność aktualizacji");
    QTest::newRow("circled letter")
        << QStringLiteral("ⓘ  O programie") << QStringLiteral("O programie");
    // The invisible U+FE0F after the sign has to go too, or it would remain in front of the word.
    QTest::newRow("emoji with variation selector")
        << QStringLiteral("\u26A0\uFE0F Uwaga") << QStringLiteral("Uwaga");
    // Symbols are dropped only ahead of the words; the degree sign here carries meaning.
    QTest::newRow("symbol inside stays")
        << QStringLiteral("Tmin: 5°C") << QStringLiteral("Tmin: 5°C");
    QTest::newRow("ellipsis stays") << QStringLiteral("Klucz API…") << QStringLiteral("Klucz API…");
    QTest::newRow("only a picture") << QStringLiteral("📍") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void SpokenNameTest::spoken_name() {
    QFETCH(QString, shown);
    QFETCH(QString, spoken);
    // Qualified because the slot of the same name hides the function inside the class.
    QCOMPARE(zorva::spoken_name(shown), spoken);
}

void SpokenNameTest::name_from_label_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");

    QTest::newRow("locality") << QStringLiteral("Miejscowość:") << QStringLiteral("Miejscowość");
    QTest::newRow("with mnemonic") << QStringLiteral("&Od:") << QStringLiteral("Od");
    // Spaces before and after the colon go as well as the colon itself.
    QTest::newRow("colon and spaces") << QStringLiteral(" Miesiąc : ") << QStringLiteral("Miesiąc");
    QTest::newRow("no colon") << QStringLiteral("Data") << QStringLiteral("Data");
}

void SpokenNameTest::name_from_label() {
    QFETCH(QString, label);
    QFETCH(QString, name);
    QCOMPARE(zorva::name_from_label(label), name);
}

QTEST_MAIN(SpokenNameTest)
#include "test_spoken_name.moc"
