#pragma once

#include <QString>

namespace zorva {

// A server's text as the program shows it: without Unicode format and
// control characters (bidirectional overrides and isolates, zero-width
// marks, C0 and C1 controls), which could reorder or hide what is around
// them on screen or in a report.
QString without_format_controls(const QString& text);

}  // namespace zorva
