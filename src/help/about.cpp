#include "help/about.h"

#include <QStringList>

#include "app/constants.h"
#include "app/identity.h"

namespace zorva {

QString about_text() {
    const QStringList lines = {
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
        QStringLiteral("- Qt Widgets %1 – interfejs graficzny").arg(QLatin1String(qVersion())),
        QStringLiteral("- Qt GUI – wczytywanie i skalowanie obrazów"),
        QStringLiteral("- Qt Network – klient HTTP z TLS"),
        QStringLiteral("- Qt GUI (QPdfWriter) – tworzenie raportów PDF"),
        QStringLiteral("- nlohmann/json – odczyt odpowiedzi JSON"),
        QStringLiteral("- QtKeychain – klucz API w systemowym pęku kluczy"),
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
