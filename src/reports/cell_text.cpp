#include "reports/cell_text.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

#include "weather/value_text.h"

namespace zorva {
namespace {

const QString kGap = QStringLiteral("-");

bool is_gap(const nlohmann::json& value) {
    return value.is_null() || (value.is_string() && value.get_ref<const std::string&>().empty());
}

QString as_text(const nlohmann::json& value) {
    return value.is_string() ? QString::fromStdString(value.get<std::string>())
                             : QString::fromStdString(value.dump());
}

}  // namespace

QString _v(const nlohmann::json& value) {
    return is_gap(value) ? kGap : fmt(value);
}

QString fmt_date_ddmmyyyy(const nlohmann::json& date_val) {
    if (is_gap(date_val)) {
        return kGap;
    }
    const QString text = as_text(date_val).trimmed();
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})(?:\s+([0-9]{1,2}):([0-9]{1,2}):([0-9]{1,2}))?$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return text;
    }
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt());
    if (!date.isValid()) {
        return text;
    }
    if (match.hasCaptured(4) &&
        !QTime(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt())
             .isValid()) {
        return text;
    }
    return date.toString(QStringLiteral("dd-MM-yyyy"));
}

}  // namespace zorva
