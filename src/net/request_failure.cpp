/*
 * Words an exception as a single line of text, testing for library types before falling back to
 * the exception's own message.
 */
#include "net/request_failure.h"

#include <new>
#include <nlohmann/json.hpp>

namespace zorva {

QString describe(const std::exception& failure) {
    if (dynamic_cast<const nlohmann::json::exception*>(&failure) != nullptr) {
        return QStringLiteral("nieoczekiwana postać danych JSON");
    }
    if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) {
        return QStringLiteral("brak pamięci");
    }
    // Line breaks become spaces, which keeps a message of several lines on one.
    QString text = QString::fromStdString(failure.what());
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

}  // namespace zorva
