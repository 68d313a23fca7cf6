/*
 * Turns JSON values into display text. fmt has unfiltered_text choose the text by JSON type, then
 * removes format and control characters; fmt_member puts a member lookup in front. Floating-point
 * numbers go through shortest_double_text, which takes digits and exponent from std::to_chars and
 * lets positional place the decimal point.
 */
#include "rules/value_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "rules/plain_text.h"

namespace zorva {
namespace {

// Still positional at this exponent: 0.0001 stays as it is, 0.00001 becomes "1e-05".
constexpr int kLowestPositionalExponent = -4;
// The first exponent that is no longer positional.
constexpr int kFirstExponentForm = 16;

std::string positional(bool negative, const std::string& digits, int exponent) {
    // `digits` d1 d2 ... stand for d1.d2... × 10^exponent.
    std::string text;
    const int point = exponent + 1;  // digits before the decimal point
    // Digits "5" with exponent -3 give point -2, so two zeros follow "0." and the text is "0.005".
    if (point <= 0) {
        text = "0." + std::string(static_cast<size_t>(-point), '0') + digits;
    } else if (point >= static_cast<int>(digits.size())) {
        // Digits "5" with exponent 2 give point 3, so two zeros are added: "500.0".
        text = digits + std::string(static_cast<size_t>(point) - digits.size(), '0') + ".0";
    } else {
        // Digits "123" with exponent 1 give point 2: "12.3".
        text = digits.substr(0, static_cast<size_t>(point)) + "." +
               digits.substr(static_cast<size_t>(point));
    }
    return negative ? "-" + text : text;
}

QString unfiltered_text(const nlohmann::json& value) {
    if (value.is_null()) {
        return QStringLiteral("brak");
    }
    if (value.is_number_integer()) {
        return QString::fromStdString(value.dump());
    }
    if (value.is_number_float()) {
        return shortest_double_text(value.get<double>());
    }
    // dump() would add quotation marks and escapes to a string.
    if (value.is_string()) {
        return QString::fromStdString(value.get<std::string>());
    }
    return QString::fromStdString(value.dump());
}

}  // namespace

QString shortest_double_text(double value) {
    // JSON has no such numbers, but a double may still hold them.
    if (std::isnan(value)) {
        return QStringLiteral("nan");
    }
    if (std::isinf(value)) {
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    }
    char buffer[64];
    // Without a precision, to_chars writes the fewest digits that read back as the same double.
    const auto done =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string scientific(buffer, done.ptr);  // e.g. "-1.234e-07", "1e+16"
    const size_t e = scientific.find('e');
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    if (exponent < kLowestPositionalExponent || exponent >= kFirstExponentForm) {
        return QString::fromStdString(scientific);
    }
    // Read from the text because -0.0 < 0 is false, and its minus would be lost.
    const bool negative = scientific[0] == '-';
    std::string digits = scientific.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    return QString::fromStdString(positional(negative, digits, exponent));
}

QString fmt(const nlohmann::json& value) {
    return without_format_controls(unfiltered_text(value));
}

QString fmt_member(const nlohmann::json& record, const char* key) {
    const auto member = record.find(key);
    return member == record.end() ? fmt(nullptr) : fmt(*member);
}

}  // namespace zorva
