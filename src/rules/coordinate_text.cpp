#include "rules/coordinate_text.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>
#include <system_error>

namespace zorva {

QString coordinate_text(double degrees) {
    if (!std::isfinite(degrees)) {
        throw std::invalid_argument("współrzędna nie jest liczbą skończoną");
    }
    // Fixed notation of the largest double has 309 digits before the point.
    char buffer[400];
    // Fixed notation with no precision given: the shortest digits that round-trip.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, degrees, std::chars_format::fixed);
    if (result.ec != std::errc()) {
        throw std::invalid_argument("nie można zapisać współrzędnej");
    }
    std::string text(buffer, result.ptr);
    if (text.find('.') == std::string::npos) {
        text += ".0";
    }
    return QString::fromStdString(text);
}

}  // namespace zorva
