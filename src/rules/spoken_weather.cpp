/*
 * Puts a daily record into Polish words for a screen reader. spoken_weather joins six spoken_value
 * phrases into one announcement. spoken_value takes its digits from fmt and its unit from a
 * constant table, where whole_form picks the grammatical form for whole numbers.
 */
#include "rules/spoken_weather.h"

#include <array>

#include "rules/value_text.h"

namespace zorva {
namespace {

// The forms a unit takes after a number: one, two to four (not 12 to 14),
// five and more, and after a fraction.
struct UnitForms {
    // The record member the unit belongs to.
    const char* key;
    QString one;
    QString few;
    QString many;
    QString fraction;
};

// The size is written out, so a seventh unit needs the 6 raised as well.
const std::array<UnitForms, 6> kUnits = {{
    {"tmin", QStringLiteral("stopień"), QStringLiteral("stopnie"), QStringLiteral("stopni"),
     QStringLiteral("stopnia")},
    {"tmax", QStringLiteral("stopień"), QStringLiteral("stopnie"), QStringLiteral("stopni"),
     QStringLiteral("stopnia")},
    {"tavg", QStringLiteral("stopień"), QStringLiteral("stopnie"), QStringLiteral("stopni"),
     QStringLiteral("stopnia")},
    {"prcp", QStringLiteral("milimetr"), QStringLiteral("milimetry"), QStringLiteral("milimetrów"),
     QStringLiteral("milimetra")},
    {"wspd", QStringLiteral("kilometr na godzinę"), QStringLiteral("kilometry na godzinę"),
     QStringLiteral("kilometrów na godzinę"), QStringLiteral("kilometra na godzinę")},
    {"pres", QStringLiteral("hektopaskal"), QStringLiteral("hektopaskale"),
     QStringLiteral("hektopaskali"), QStringLiteral("hektopaskala")},
}};

// Compares the key's characters, not its address. Null means the table has no such key, and
// spoken_value then leaves the unit out.
const UnitForms* unit_of(const char* key) {
    for (const UnitForms& unit : kUnits) {
        if (qstrcmp(unit.key, key) == 0) {
            return &unit;
        }
    }
    return nullptr;
}

// `digits`: a whole number's digits without a sign.
const QString& whole_form(const UnitForms& unit, const QString& digits) {
    // Just the number 1 itself takes this form; 21 and 101 end in 1 but take `many`.
    if (digits == QLatin1String("1")) {
        return unit.one;
    }
    // Two digits settle the rest: 22 ends in 2 and takes `few`, while 112 gives 12, a teen, and
    // takes `many`, as does 0.
    const int last_two = digits.right(2).toInt();
    const int last = last_two % 10;
    const bool teen = last_two >= 12 && last_two <= 14;
    return last >= 2 && last <= 4 && !teen ? unit.few : unit.many;
}

}  // namespace

QString spoken_value(const char* key, const nlohmann::json& record) {
    const auto member = record.find(key);
    // Tested before fmt is called, which would turn null into "brak".
    if (member == record.end() || member->is_null()) {
        return QStringLiteral("brak danych");
    }
    const QString shown = fmt(*member);
    const UnitForms* unit = unit_of(key);
    if (!member->is_number() || unit == nullptr) {
        return shown;
    }
    const bool negative = shown.startsWith(QLatin1Char('-'));
    // whole_form expects digits alone: "-1" must arrive as "1" to get "stopień".
    QString number = negative ? shown.mid(1) : shown;
    // Exponent forms and "inf" are no whole number either.
    const bool whole = member->is_number_integer();
    const QString& form = whole ? whole_form(*unit, number) : unit->fraction;
    number.replace(QLatin1Char('.'), QLatin1Char(','));
    return (negative ? QStringLiteral("minus ") : QString()) + number + QLatin1Char(' ') + form;
}

// The status should come without a closing full stop, as one is added here.
QString spoken_weather(const QString& status, const nlohmann::json& record) {
    return status + QStringLiteral(". Temperatura minimalna ") + spoken_value("tmin", record) +
           QStringLiteral(", maksymalna ") + spoken_value("tmax", record) +
           QStringLiteral(", średnia ") + spoken_value("tavg", record) + QStringLiteral(". Opad ") +
           spoken_value("prcp", record) + QStringLiteral(". Wiatr ") +
           spoken_value("wspd", record) + QStringLiteral(". Ciśnienie ") +
           spoken_value("pres", record) + QLatin1Char('.');
}

}  // namespace zorva
