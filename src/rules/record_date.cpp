/*
 * Reads the calendar day out of a daily record. day_of_record takes the text from the JSON object,
 * and record_day matches it against a pattern and then lets Qt check the numbers. Input that fails
 * a check gives nullopt.
 */
#include "rules/record_date.h"

#include <QRegularExpression>
#include <QTime>

#include "rules/plain_text.h"

namespace zorva {

std::optional<QDate> record_day(const QString& date_text) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})(?:\s+([0-9]{1,2}):([0-9]{1,2}):([0-9]{1,2}))?$)"));
    // Filtering comes first so that trimmed() also reaches spaces behind an invisible mark.
    const QRegularExpressionMatch match =
        pattern.match(without_format_controls(date_text).trimmed());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt());
    // The pattern lets "2023-02-30" through; this check refuses it.
    if (!date.isValid()) {
        return std::nullopt;
    }
    // The time is checked but not returned.
    if (match.hasCaptured(4) &&
        !QTime(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt())
             .isValid()) {
        return std::nullopt;
    }
    return date;
}

std::optional<QDate> day_of_record(const nlohmann::json& record) {
    if (!record.is_object()) {
        return std::nullopt;
    }
    const auto date = record.find("date");
    if (date == record.end() || !date->is_string()) {
        return std::nullopt;
    }
    return record_day(QString::fromStdString(date->get<std::string>()));
}

}  // namespace zorva
