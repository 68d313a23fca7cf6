#include "help/about.h"

#include <QStringList>
#include <vector>

#include "app/identity.h"
#include "help/linked_libraries.h"
#include "look/constants.h"

namespace zorva {

namespace {

struct LibraryWords {
    const char* target;  // as the build names it
    QString line;
};

// In the order the About box lists them: the GUI toolkit, the image library,
// the HTTP client and the PDF writer first.
std::vector<LibraryWords> library_words() {
    return {
        {"Qt6::Widgets",
         QStringLiteral("- Qt Widgets %1 – interfejs graficzny").arg(QLatin1String(qVersion()))},
        {"Qt6::Gui", QStringLiteral("- Qt GUI – wczytywanie i skalowanie obrazów")},
        {"Qt6::Network", QStringLiteral("- Qt Network – klient HTTP z TLS")},
        {"Qt6::Gui", QStringLiteral("- Qt GUI (QPdfWriter) – tworzenie raportów PDF")},
        {"Qt6::Core", QStringLiteral("- Qt Core – pętla zdarzeń, pliki, daty i ustawienia")},
        {"Qt6::Sql", QStringLiteral("- Qt SQL z bazą SQLite – lokalne archiwum danych pogodowych")},
        {"OpenSSL::Crypto",
         QStringLiteral("- OpenSSL (libcrypto) – sprawdzanie certyfikatów z dodatkowego pliku CA")},
        {"nlohmann_json::nlohmann_json",
         QStringLiteral("- nlohmann/json – odczyt odpowiedzi JSON")},
        {"Qt6Keychain::Qt6Keychain",
         QStringLiteral("- QtKeychain – klucz API w systemowym pęku kluczy")},
        {"PkgConfig::LIBPQ", QStringLiteral("- libpq – archiwum na serwerze PostgreSQL")},
    };
}

}  // namespace

QStringList linked_libraries() {
    QStringList linked;
    for (const char* target : kLinkedLibraries) {
        linked << QLatin1String(target);
    }
    return linked;
}

QStringList library_lines(const QStringList& linked, QStringList* unworded) {
    QStringList lines;
    QStringList worded;
    for (const LibraryWords& words : library_words()) {
        const QString target = QLatin1String(words.target);
        worded << target;
        if (linked.contains(target)) {
            lines << words.line;
        }
    }
    if (unworded != nullptr) {
        unworded->clear();
        for (const QString& target : linked) {
            if (!worded.contains(target)) {
                *unworded << target;
            }
        }
    }
    return lines;
}

QString about_text() {
    QStringList lines = {
        MAKER_NAME,
        QStringLiteral("Wersja: ") + CURRENT_VERSION,
        QString(),
        QStringLiteral("Opis:"),
        QStringLiteral("Aplikacja do przeglądania archiwalnych danych pogodowych oraz "
                       "generowania raportów PDF."),
        QString(),
        QStringLiteral("Autor:"),
        AUTHOR_CREDIT,
        QString(),
        QStringLiteral("Zastrzeżenia:"),
        QStringLiteral("Dane pogodowe są pobierane z serwisu Meteostat (RapidAPI) i mogą różnić "
                       "się od oficjalnych pomiarów."),
        QString(),
        QStringLiteral("Wykorzystane biblioteki i komponenty:"),
    };
    lines << library_lines(linked_libraries());
    lines << QStringList{
        QStringLiteral("- biblioteka standardowa C++17: daty i czas, pliki, wyjątki, "
                       "kontenery, konwersje liczb"),
        QString(),
        QStringLiteral("Źródło danych:"),
        QStringLiteral("- Meteostat API (RapidAPI)"),
        QString(),
        MAKER_NOTICE,
    };
    return lines.join(QLatin1Char('\n'));
}

}  // namespace zorva
