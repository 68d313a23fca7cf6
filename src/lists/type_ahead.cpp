/*
 * Finds the entry that typed text leads to by a prefix search that goes round the list once. The
 * whole text is tried from the current entry on; a single letter, or one repeated without a whole
 * match, steps past it.
 */
#include "lists/type_ahead.h"

#include <algorithm>

namespace zorva {
namespace {

bool one_letter_repeated(const QString& typed) {
    for (const QChar letter : typed) {
        if (letter.toCaseFolded() != typed.front().toCaseFolded()) {
            return false;
        }
    }
    return true;
}

}  // namespace

int type_ahead_match(const QStringList& entries, int current, const QString& typed) {
    const int count = int(entries.size());
    const auto first_from = [&](int first, const QString& sought) {
        for (int step = 0; step < count; ++step) {
            // With no current entry, -1 is raised to 0; with 5 entries, a start of 5 wraps to 0.
            const int index = (std::max(first, 0) + step) % count;
            if (entries[index].startsWith(sought, Qt::CaseInsensitive)) {
                return index;
            }
        }
        return -1;
    };
    if (typed.isEmpty() || count == 0) {
        return -1;
    }
    if (typed.size() > 1) {
        const int whole = first_from(current, typed);
        if (whole >= 0 || !one_letter_repeated(typed)) {
            return whole;
        }
    }
    return first_from(current + 1, typed.left(1));
}

}  // namespace zorva
