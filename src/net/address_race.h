#pragma once

#include <QHostAddress>
#include <QList>
#include <chrono>
#include <optional>

namespace zorva {

// What a race of connections to a name's addresses found.
struct RaceOutcome {
    // The address whose connection was made first, as an index into the
    // addresses raced; none when no connection was made in time.
    std::optional<int> winner;
    // Every address tried before the winner in the resolver's order failed
    // outright (refused, unreachable), so a client that tries them in that
    // order would get to the winner at once too.
    bool earlier_failed_at_once = true;
};

// Connects to `addresses` (in the resolver's order) on `port` the way
// browsers do (RFC 8305, "happy eyeballs"): the two families taken in turn,
// beginning with the first address's; the next attempt starts when the one
// before fails or `attempt_delay` after it started, without ending it; the
// first connection made wins and every connection is closed again. Blocks
// for at most `give_up`.
RaceOutcome race_connections(const QList<QHostAddress>& addresses, quint16 port,
                             std::chrono::milliseconds attempt_delay,
                             std::chrono::milliseconds give_up);

// The order in which the race tries `addresses`: families alternating,
// beginning with the first address's family, each family in its own order.
QList<int> attempt_order(const QList<QHostAddress>& addresses);

}  // namespace zorva
