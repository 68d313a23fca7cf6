#include "selection/coordinate_text.h"

#include <charconv>
#include <string>

namespace zorva {

QString coordinate_text(double degrees) {
    char buffer[64];
    // Fixed notation with no precision given: the shortest digits that round-trip.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, degrees, std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    if (text.find('.') == std::string::npos) {
        text += ".0";
    }
    return QString::fromStdString(text);
}

}  // namespace zorva
