#include "reports/cell_text.h"

#include <QDate>

#include "rules/plain_text.h"
#include "rules/record_date.h"
#include "rules/value_text.h"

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
    if (is_gap(value)) {
        return kGap;
    }
    // A text of nothing but format and control characters shows nothing either.
    const QString text = fmt(value);
    return text.isEmpty() ? kGap : text;
}

QString fmt_date_ddmmyyyy(const nlohmann::json& date_val) {
    if (is_gap(date_val)) {
        return kGap;
    }
    // As the window shows a server's text: nothing that reorders or hides.
    const QString text = without_format_controls(as_text(date_val)).trimmed();
    if (text.isEmpty()) {
        return kGap;
    }
    const std::optional<QDate> date = record_day(text);
    if (!date) {
        return text;
    }
    return date->toString(QStringLiteral("dd-MM-yyyy"));
}

}  // namespace zorva
