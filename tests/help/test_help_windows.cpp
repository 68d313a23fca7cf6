/*
 * Checks the program's change log and its About box, both as text and as they appear on screen.
 * Two tests call the text functions directly and pin counts, order and wording. The other two each
 * start a whole program, call the method that opens the window or box, and then look at the child
 * window or at the message recorded by the scripted dialogs. The tests share no state, so each can
 * run alone.
 */
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTest>

#include "app/zorva_app.h"
#include "app_harness.h"
#include "help/about.h"
#include "help/change_log.h"
#include "scripted_dialogs.h"

using namespace zorva;

class HelpWindowsTest : public QObject {
    Q_OBJECT
  private slots:
    void change_log_text_is_complete_and_ordered();
    void change_log_window_is_read_only_and_centred();
    void about_box_lists_maker_version_and_sources();
    void about_box_names_every_linked_library();
};

void HelpWindowsTest::change_log_text_is_complete_and_ordered() {
    // A new version in the log changes this count, the total below and the expected start of the
    // text, so all three are updated together.
    QCOMPARE(ZMIANY.size(), size_t(15));
    int entries = 0;
    for (const auto& version : ZMIANY) {
        entries += static_cast<int>(version.second.size());
    }
    QCOMPARE(entries, 38);

    const QString text = change_log_text();
    QVERIFY(text.startsWith(
        QStringLiteral("Wersja 2.4\n- Dodano możliwość pobierania informacji pogodowych.\n\n"
                       "Wersja 2.3\n")));
    // The line break makes the match cover the whole heading: "Wersja 2.1" is not found inside a
    // longer number such as "Wersja 2.10".
    const auto at = [&text](const char* heading) {
        return text.indexOf(QString::fromUtf8(heading) + QLatin1Char('\n'));
    };
    QVERIFY(at("Wersja 2.1") < at("Wersja 2.0"));
    QVERIFY(at("Wersja 2.0") < at("Wersja 1.9"));
    QVERIFY(
        text.endsWith(QStringLiteral("Wersja 1.0\n- Pierwsza wersja aplikacji.\n"
                                     "- Prosty interfejs, statyczna lista dni (1–31).\n"
                                     "- Brak menu, podstawowe statusy połączenia.\n\n")));
    QVERIFY(text.contains(QStringLiteral("- Zaktualizowano adres URL do sprawdzania wersji\n")));
    QVERIFY(text.contains(QStringLiteral(
        "- Dodano stopkę w PDF: numer strony oraz informacje „Wygenerowano…” i „Wersja "
        "aplikacji…”.\n")));
    // Each entry stands below a heading or another entry, so a line break always precedes its
    // dash. The number found must equal the total counted from ZMIANY above, which shows that no
    // entry is lost or doubled in the text.
    QCOMPARE(text.count(QStringLiteral("\n- ")), 38);
}

void HelpWindowsTest::change_log_window_is_read_only_and_centred() {
    testworld::RunningProgram program;
    QVERIFY(program.start_with({}));
    ZorvaApp* app = program.app.get();
    const testworld::ScriptedDialogs& dialogs = *program.dialogs;

    // The content (below the menu bar) at (750, 330): a 400 x 300 window
    // centred over its 420 x 420 goes to (760, 390).
    app->root->move(app->root->pos() + QPoint(750, 330) - app->content->mapToGlobal(QPoint(0, 0)));
    // A window system may carry out a move later, so this polls. The position must be settled
    // before the log opens, because the log is centred over it.
    QTRY_COMPARE(app->content->mapToGlobal(QPoint(0, 0)), QPoint(750, 330));
    app->pokaz_log_zmian();
    auto* window = app->root->findChild<QWidget*>(QStringLiteral("change_log"));
    QVERIFY(window != nullptr);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Log zmian"));
    QCOMPARE(window->size(), QSize(400, 300));
    // Equal minimum and maximum sizes would fix the window's size; the resize further down needs
    // them to differ.
    QVERIFY(window->minimumSize() != window->maximumSize());
    QCOMPARE(window->pos(), QPoint(760, 390));
    QCOMPARE(window->windowModality(), Qt::ApplicationModal);

    auto* text = window->findChild<QPlainTextEdit*>();
    QCOMPARE(text->toPlainText(), change_log_text());
    QVERIFY(text->isReadOnly());
    QCOMPARE(text->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // A margin of 10 on each side: 400 - 20 = 380 wide and 300 - 20 = 280 high.
    QCOMPARE(text->geometry(), QRect(10, 10, 380, 280));
    // Typing tries to insert and Backspace tries to delete, so both kinds of edit are shown to
    // leave the text alone.
    text->setFocus();
    QTest::keyClicks(text, QStringLiteral("abc"));
    QTest::keyClick(text, Qt::Key_Backspace);
    QCOMPARE(text->toPlainText(), change_log_text());

    window->resize(600, 400);
    // The text field grows with the window and keeps its margins: 600 - 20 = 580 and 400 - 20 =
    // 380. The layout may follow after the resize, hence the polling.
    QTRY_COMPARE(text->geometry(), QRect(10, 10, 580, 380));
    QVERIFY(dialogs.messages.isEmpty());
}

void HelpWindowsTest::about_box_lists_maker_version_and_sources() {
    testworld::RunningProgram program;
    QVERIFY(program.start_with({}));
    ZorvaApp* app = program.app.get();
    const testworld::ScriptedDialogs& dialogs = *program.dialogs;

    app->pokaz_o_programie();
    // A failed QCOMPARE leaves the test, so the first message is not read from an empty list.
    QCOMPARE(dialogs.messages.size(), 1);
    const auto& box = dialogs.messages[0];
    QCOMPARE(box.kind, MessageKind::Information);
    QCOMPARE(box.title, QStringLiteral("O programie"));
    QCOMPARE(box.parent.data(), app->root);
    // Empty parts are kept, so blank lines count in the indexes below; lines[2] is one.
    const QStringList lines = box.text.split(QLatin1Char('\n'));
    QCOMPARE(lines[0], QStringLiteral("ZORVA sp. z o.o."));
    QCOMPARE(lines[1], QStringLiteral("Wersja: 2.4"));
    QCOMPARE(lines[2], QString());
    QCOMPARE(lines[3], QStringLiteral("Opis:"));
    QCOMPARE(lines[6], QStringLiteral("Autor:"));
    QCOMPARE(lines[9], QStringLiteral("Zastrzeżenia:"));
    const int libraries =
        static_cast<int>(lines.indexOf(QStringLiteral("Wykorzystane biblioteki i komponenty:")));
    QVERIFY(libraries > 0);
    QVERIFY(lines[libraries + 1].startsWith(QStringLiteral("- Qt Widgets")));
    const int source = static_cast<int>(lines.indexOf(QStringLiteral("Źródło danych:")));
    // At least two lines must stand between the two headings: with the libraries heading at 12,
    // the source heading is at 15 or later.
    QVERIFY(source > libraries + 2);
    QCOMPARE(lines[source + 1], QStringLiteral("- Meteostat API (RapidAPI)"));
    QCOMPARE(lines[source + 2], QString());
    // Four lines remain from the source heading on: the heading, the source, a blank line and one
    // closing line. A heading at index 20 means 24 lines in all.
    QCOMPARE(lines.size(), source + 4);
    QVERIFY(!box.text.endsWith(QLatin1Char('\n')));
}

void HelpWindowsTest::about_box_names_every_linked_library() {
    // What the build links, read off the build: the archive's engine and the
    // crypto library among them.
    const QStringList linked = linked_libraries();
    QVERIFY(linked.contains(QStringLiteral("Qt6::Sql")));
    QVERIFY(linked.contains(QStringLiteral("OpenSSL::Crypto")));
    QStringList unworded;
    const QStringList lines = library_lines(linked, &unworded);
    // Fails as soon as the build links a library without wording, and the message names it.
    QVERIFY2(unworded.isEmpty(), qPrintable(QStringLiteral("no About line for: ") +
                                            unworded.join(QStringLiteral(", "))));

    const QStringList about = about_text().split(QLatin1Char('\n'));
    const qsizetype first =
        about.indexOf(QStringLiteral("Wykorzystane biblioteki i komponenty:")) + 1;
    // Compares the whole block at once, so the order of the lines counts as well as their
    // presence.
    QCOMPARE(about.mid(first, lines.size()), lines);
    QVERIFY(about[first + lines.size()].startsWith(QStringLiteral("- biblioteka standardowa")));
    QVERIFY(lines.contains(
        QStringLiteral("- Qt SQL z bazą SQLite – lokalne archiwum danych pogodowych")));
    QVERIFY(lines.contains(
        QStringLiteral("- OpenSSL (libcrypto) – sprawdzanie certyfikatów z dodatkowego pliku CA")));
    // The toolkit, the image library, the HTTP client and the PDF writer lead.
    QVERIFY(lines[0].startsWith(QStringLiteral("- Qt Widgets ")));
    QVERIFY(lines[1].startsWith(QStringLiteral("- Qt GUI – ")));
    QVERIFY(lines[2].startsWith(QStringLiteral("- Qt Network – ")));
    QVERIFY(lines[3].startsWith(QStringLiteral("- Qt GUI (QPdfWriter) – ")));

    // A library the About box has no words for is named, not dropped silently.
    library_lines({QStringLiteral("Qt6::Sql"), QStringLiteral("Foo::Bar")}, &unworded);
    // The list was empty before this call, and Qt6::Sql has its wording, so only the unknown name
    // may be in it.
    QCOMPARE(unworded, QStringList{QStringLiteral("Foo::Bar")});
}

QTEST_MAIN(HelpWindowsTest)
#include "test_help_windows.moc"
