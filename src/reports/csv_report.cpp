#include "reports/csv_report.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "archive/json_slices.h"
#include "rules/plain_text.h"
#include "rules/record_date.h"

namespace zorva {

const char* const kCsvHeader =
    "Data;Tmin [°C];Tmax [°C];Średnia [°C];Opad [mm];Wiatr [km/h];Ciśnienie [hPa]";

namespace {

const char* const kValueFields[] = {"tmin", "tmax", "tavg", "prcp", "wspd", "pres"};

using Members = std::vector<std::pair<std::string, std::string_view>>;

// The value text of the last member so named, as reading the JSON would take
// it; none when the record lacks it.
std::optional<std::string_view> member_text(const Members& members, const char* name) {
    for (auto member = members.rbegin(); member != members.rend(); ++member) {
        if (member->first == name) {
            return member->second;
        }
    }
    return std::nullopt;
}

// Fields go out unquoted: whatever could split a field or a line, or open a
// quoted field, is made a space (no value the service sends holds one).
QString unquotable(QString text) {
    for (QChar& c : text) {
        if (c == QLatin1Char(';') || c == QLatin1Char('\r') || c == QLatin1Char('\n') ||
            c == QLatin1Char('"')) {
            c = QLatin1Char(' ');
        }
    }
    return text;
}

// A server's text as a field: without format and control characters (as the
// window shows it), and kept text where a spreadsheet would take it for a
// formula (a leading "=", "+", "-" or "@") by the usual leading apostrophe.
// A text that is a plain number stays as it is: a spreadsheet reads it as
// that number, nothing more.
QString inert(const QString& text) {
    static const QRegularExpression plain_number(
        QStringLiteral("^[+-]?[0-9]+([.,][0-9]+)?([eE][+-]?[0-9]+)?$"));
    QString shown = without_format_controls(text);
    const bool formula_start = !shown.isEmpty() && QStringLiteral("=+-@").contains(shown.front());
    if (formula_start && !plain_number.match(shown).hasMatch()) {
        shown.prepend(QLatin1Char('\''));
    }
    return shown;
}

QString string_value(std::string_view token) {
    const nlohmann::json value = nlohmann::json::parse(token, nullptr, false);
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

QString value_field(std::optional<std::string_view> text) {
    if (!text || text->empty() || *text == "null") {
        return {};
    }
    if (text->front() == '"') {
        return unquotable(inert(string_value(*text)));
    }
    QString written = QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size()));
    if (!text->empty() &&
        (text->front() == '-' || (text->front() >= '0' && text->front() <= '9'))) {
        written.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    return unquotable(written);
}

QString date_field(std::optional<std::string_view> text) {
    if (!text || text->empty() || text->front() != '"') {
        return value_field(text);
    }
    const QString date = without_format_controls(string_value(*text)).trimmed();
    const std::optional<QDate> day = record_day(date);
    return day ? day->toString(Qt::ISODate) : unquotable(inert(date));
}

}  // namespace

QByteArray report_csv(const std::vector<std::string>& record_texts) {
    const QByteArray line_end("\r\n");
    QByteArray csv("\xEF\xBB\xBF");
    csv += kCsvHeader;
    csv += line_end;
    for (const std::string& text : record_texts) {
        const std::size_t start = text.find_first_not_of(" \t\r\n");
        if (start == std::string::npos || text[start] != '{') {
            throw std::runtime_error("rekord danych pogodowych nie jest obiektem JSON");
        }
        const Members members = object_member_texts(text);
        QStringList fields{date_field(member_text(members, "date"))};
        for (const char* name : kValueFields) {
            fields << value_field(member_text(members, name));
        }
        csv += fields.join(QLatin1Char(';')).toUtf8();
        csv += line_end;
    }
    return csv;
}

}  // namespace zorva
