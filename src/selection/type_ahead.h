#pragma once

#include <QString>
#include <QStringList>

namespace zorva {

// The entry a person picks by typing on a closed list: the first entry,
// from the `current` one on and round again, that begins with `typed`
// (letter case aside). Typing one letter again and again ("kk") steps to the
// next entry after `current` that begins with it. -1 when no entry begins
// so; `current` may be -1 (no entry shown).
int type_ahead_match(const QStringList& entries, int current, const QString& typed);

}  // namespace zorva
