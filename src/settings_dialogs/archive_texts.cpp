/*
 * Turns an archive's location, contents and errors into the Polish text a person reads, keeping no
 * state between calls. A place's position in the locality list decides both its name and its rank
 * among the lines of the contents text. Server names, paths, error words and unlisted coordinates
 * pass through one cleaning step before they join a sentence.
 */
#include "settings_dialogs/archive_texts.h"

#include <QStringList>
#include <algorithm>
#include <vector>

#include "rules/plain_text.h"
#include "selection/localities.h"

namespace zorva {
namespace {

// Where the place stands in the locality list; past its end when it is
// none of the program's localities.
std::size_t list_position(const ArchivePlace& place) {
    // The list's coordinates go through archive_place first, so both sides are compared in the
    // same form.
    for (std::size_t i = 0; i < LOKALIZACJE.size(); ++i) {
        if (archive_place(LOKALIZACJE[i].lat, LOKALIZACJE[i].lon) == place) {
            return i;
        }
    }
    // One past the last index doubles as "not listed": it sorts after every locality, and callers
    // must test it before indexing.
    return LOKALIZACJE.size();
}

// A server's or a driver's words, without what could reorder the text around them.
QString outside_text(const QString& text) {
    // simplified() also turns line breaks into single spaces, so a driver's message of several
    // lines stays on one.
    return without_format_controls(text).simplified();
}

}  // namespace

QString archive_days_text(qint64 days) {
    // Only 1 takes the singular; 0, 2 and 22 all take "dni".
    return QString::number(days) + QLatin1Char(' ') +
           (days == 1 ? QStringLiteral("dzień") : QStringLiteral("dni"));
}

QString archive_place_text(const ArchivePlace& place) {
    const std::size_t position = list_position(place);
    if (position < LOKALIZACJE.size()) {
        return LOKALIZACJE[position].name;
    }
    return outside_text(place.lat) + QStringLiteral(", ") + outside_text(place.lon);
}

QString archive_in_use_text(const ArchiveLocation& location, const QString& shown) {
    switch (location.kind) {
        case ArchiveLocation::Kind::DefaultFile:
        case ArchiveLocation::Kind::File:
            return QStringLiteral("Na tym komputerze: ") + outside_text(shown);
        case ArchiveLocation::Kind::Server:
            return QStringLiteral("Serwer PostgreSQL: ") + outside_text(shown);
        // Leaves the switch for the final return, which gives the location's own problem and
        // ignores `shown`.
        case ArchiveLocation::Kind::Invalid:
            break;
    }
    return QStringLiteral("Ustawienie ARCHIVE jest nieczytelne: ") + outside_text(location.problem);
}

QString archive_contents_text(const std::optional<ArchiveContents>& contents,
                              const QString& problem) {
    // No value means the reading failed; an archive that was read but has no places is answered
    // separately below.
    if (!contents) {
        return problem.isEmpty()
                   ? QStringLiteral("Nie można odczytać archiwum.")
                   : QStringLiteral("Nie można odczytać archiwum: ") + outside_text(problem);
    }
    if (contents->places.empty()) {
        return QStringLiteral("Archiwum jest puste.");
    }
    std::vector<ArchiveContents::Place> places = contents->places;
    // The archive's order (by coordinates) is no order a person knows.
    std::stable_sort(places.begin(), places.end(), [](const auto& a, const auto& b) {
        // Unlisted places all compare equal, so the stable sort keeps them in the archive's order:
        // positions 3, end, 0, end become 0, 3, end, end.
        return list_position(a.place) < list_position(b.place);
    });
    QStringList lines;
    lines << QStringLiteral("Dni w archiwum: %1").arg(contents->days());
    for (const ArchiveContents::Place& place : places) {
        lines << archive_place_text(place.place) + QStringLiteral(": ") +
                     archive_days_text(place.days);
    }
    return lines.join(QLatin1Char('\n'));
}

QString server_check_text(const std::optional<ArchiveContents>& contents, const QString& problem) {
    if (!contents) {
        return QStringLiteral("Nie udało się połączyć: ") +
               (problem.isEmpty() ? QStringLiteral("nieznany błąd") : outside_text(problem));
    }
    // A reachable but empty archive is still a success, and reads "0 dni."
    return QStringLiteral("Połączenie udane. Archiwum na serwerze: ") +
           archive_days_text(contents->days()) + QLatin1Char('.');
}

}  // namespace zorva
