#include "selection/type_ahead.h"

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
    if (typed.isEmpty() || count == 0) {
        return -1;
    }
    QString sought = typed;
    // A new search begins on the shown entry; a letter typed again moves on.
    int first = current < 0 ? 0 : current;
    if (one_letter_repeated(typed)) {
        sought = typed.left(1);
        first = current < 0 ? 0 : current + 1;
    }
    for (int step = 0; step < count; ++step) {
        const int index = (first + step) % count;
        if (entries[index].startsWith(sought, Qt::CaseInsensitive)) {
            return index;
        }
    }
    return -1;
}

}  // namespace zorva
