#pragma once

#include <QString>
#include <QStringList>

namespace zorva {

// The entry a person picks by typing on a closed list (letter case aside):
// one letter picks the next entry after the `current` one, round again,
// that begins with it; more letters pick the first entry from the current
// one on that begins with all of them ("11" the day 11), or, when they are
// one letter again and again ("kk") and no entry begins so, step on to the
// next entry after the current one that begins with that letter. -1 when no
// entry fits; `current` may be -1 (no entry shown).
int type_ahead_match(const QStringList& entries, int current, const QString& typed);

}  // namespace zorva
