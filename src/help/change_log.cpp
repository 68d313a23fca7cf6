#include "help/change_log.h"

#include <algorithm>

namespace zorva {

const std::vector<std::pair<QString, QStringList>> ZMIANY = {
    {"2.4", {"Dodano możliwość pobierania informacji pogodowych."}},
    {"2.3",
     {"Dodano stopkę w PDF: numer strony oraz informacje „Wygenerowano…” i „Wersja "
      "aplikacji…”.",
      "Dodano pod tabelą w raporcie PDF informację (disclaimer) o charakterze poglądowym "
      "dokumentu.",
      "Poprawiono wygląd raportu PDF."}},
    {"2.2",
     {"Dodano miesięczne zestawienia temperatur (wybór miesiąca i roku).",
      "Dodano wartości domyślne (placeholder) w zakładce Pogoda dla czytelniejszego wyglądu.",
      "Ulepszono sprawdzanie aktualizacji (porównywanie wersji) i dodano komunikat, gdy "
      "wersja lokalna jest nowsza."}},
    {"2.1",
     {"Dodano zakładkę Raporty.", "Dodano generowanie raportu PDF dla wybranego zakresu dat.",
      "Rozszerzono dane pogodowe o opad, wiatr i ciśnienie."}},
    {"2.0", {"Zmieniono sposób prezentacji okna „Log zmian” (większa czytelność)."}},
    {"1.9",
     {"Dodano przycisk pobierania najnowszej wersji w menu Pomoc, gdy aktualizacja jest "
      "dostępna."}},
    {"1.8",
     {"Dodano skrót do strony domowej otwieranej w przeglądarce.",
      "Rozszerzono okno „O programie” o informacje prawne i listę użytych bibliotek.",
      "Dodano ikony w menu Pomoc."}},
    {"1.7",
     {"Dodano kompletny log zmian w menu Pomoc.", "Zaktualizowano adres URL do sprawdzania wersji",
      "Wprowadzono poprawki UI i stabilności."}},
    {"1.6",
     {"Ulepszono aktualizację listy dni po zmianie miesiąca/roku.",
      "Zmieniono adres URL do sprawdzania aktualizacji."}},
    {"1.5",
     {"Dodano menu Pomoc: Strona domowa, Sprawdź aktualizacje, Log zmian, O programie.",
      "Dodano sprawdzanie aktualizacji na podstawie pliku JSON na serwerze.",
      "Poprawiono styl i estetykę interfejsu.",
      "Dodano podpowiedź (tooltip) do ikony statusu połączenia."}},
    {"1.4",
     {"Dodano obsługę dni nieistniejących w miesiącu (dynamiczna lista dni).",
      "Dodano etykietę „Ładowanie danych…” podczas pobierania.",
      "Wprowadzono refaktoryzację i poprawiono czytelność kodu."}},
    {"1.3",
     {"Dodano wyświetlanie Tmin, Tmax i Śr z kolorami.",
      "Poprawiono pobieranie danych i komunikaty statusu."}},
    {"1.2",
     {"Dodano dynamiczne listy dni i miesięcy na podstawie zakresu dat.",
      "Ulepszono układ formularza i wygląd comboboxów.",
      "Poprawiono komunikaty i obsługę błędów."}},
    {"1.1",
     {"Dodano wybór miejscowości (10 lokalizacji).", "Wprowadzono poprawki interfejsu.",
      "Dodano walidację dat w zakresie od 2016-01-01 do dziś."}},
    {"1.0",
     {"Pierwsza wersja aplikacji.", "Prosty interfejs, statyczna lista dni (1–31).",
      "Brak menu, podstawowe statusy połączenia."}},
};

QString change_log_text() {
    std::vector<std::pair<QString, QStringList>> versions = ZMIANY;
    // Keys compare as text, character by character, like the file they came from.
    std::sort(versions.begin(), versions.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    QString text;
    for (const auto& [key, entries] : versions) {
        text += QStringLiteral("Wersja ") + key + QLatin1Char('\n');
        for (const QString& entry : entries) {
            text += QStringLiteral("- ") + entry + QLatin1Char('\n');
        }
        text += QLatin1Char('\n');
    }
    return text;
}

}  // namespace zorva
