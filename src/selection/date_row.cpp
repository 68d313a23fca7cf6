/*
 * Builds a date row and gives it its first date. _make_date_row runs the steps in order:
 * build_date_row creates the widgets, name_date_lists names the lists, month and year picks are
 * connected to update_days_for, and preset_date_row fills in the date. DateRow merely points at
 * the widgets; their Qt parents own them.
 */
#include "selection/date_row.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/zorva_app.h"
#include "lists/read_only_combo.h"
#include "rules/date_text.h"
#include "rules/months.h"
#include "rules/spoken_name.h"
#include "selection/date_rules.h"
#include "selection/icon_label.h"

namespace zorva {
namespace {

// Neighbouring lists stand 10 apart, since the layout's own spacing is 0.
constexpr int kListGap = 5;  // on each side of every list
// List widths count characters.
constexpr int kDayWidth = 2;
constexpr int kMonthWidth = 11;  // "Październik"
constexpr int kYearWidth = 4;

// Reuses the parent's box layout, so rows built on the same parent follow each other in call
// order. The parent must have a box layout or none, because Qt gives a widget just one layout.
QBoxLayout* column_of(QWidget* parent) {
    if (auto* column = qobject_cast<QBoxLayout*>(parent->layout())) {
        return column;
    }
    auto* column = new QVBoxLayout(parent);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

}  // namespace

void name_date_lists(const DateRow& row, const QString& owner) {
    // The row's own label stands beside the day list only; each list says
    // which part of the date it holds, and of which date when a view has two.
    const auto named = [&owner](const QString& part, const QString& alone) {
        // `part` is lower case because it follows the owner; `alone` opens the name.
        return owner.isEmpty() ? alone : owner + QStringLiteral(": ") + part;
    };
    row.day->setAccessibleName(named(QStringLiteral("dzień"), QStringLiteral("Dzień")));
    row.month->setAccessibleName(named(QStringLiteral("miesiąc"), QStringLiteral("Miesiąc")));
    row.year->setAccessibleName(named(QStringLiteral("rok"), QStringLiteral("Rok")));
}

DateRow build_date_row(QWidget* parent, const QString& label_text, QMargins outer, int label_gap,
                       const QStringList& years) {
    DateRow row;
    row.container = new QWidget(parent);
    auto* line = new QHBoxLayout(row.container);
    line->setContentsMargins(outer);
    line->setSpacing(0);

    QLabel* label = add_icon_and_label(line, QStringLiteral("📅"), label_text);
    line->addSpacing(label_gap);

    // The lists start without a parent; addWidget below hands them to row.container.
    row.day = new ReadOnlyCombo(kDayWidth);
    row.month = new ReadOnlyCombo(kMonthWidth);
    // Months and years can be filled at once, but the days depend on which month and year are
    // shown.
    row.month->set_entries(month_names());
    row.year = new ReadOnlyCombo(kYearWidth);
    row.year->set_entries(years);
    label->setBuddy(row.day);
    for (ReadOnlyCombo* list : {row.day, row.month, row.year}) {
        line->addSpacing(kListGap);
        line->addWidget(list);
        line->addSpacing(kListGap);
    }
    // Takes up the spare width, keeping the lists at the left.
    line->addStretch(1);
    column_of(parent)->addWidget(row.container);
    return row;
}

void preset_date_row(const DateRow& row, const std::optional<QDate>& default_date, QDate today) {
    const QDate shown = default_date.value_or(today);
    // Pads to four digits, as the "yyyy" in build_date_from_combos expects.
    row.year->set_text(QStringLiteral("%1").arg(shown.year(), 4, 10, QLatin1Char('0')));
    row.month->set_text(month_name(shown.month()));
    // Needs the year and month set above, and must run before the day is set, since it rebuilds
    // the day list.
    update_days_for(row.day, row.month, row.year);
    row.day->set_text(default_date ? two_digits(default_date->day()) : QStringLiteral("01"));
}

std::tuple<QWidget*, ReadOnlyCombo*, ReadOnlyCombo*, ReadOnlyCombo*> ZorvaApp::_make_date_row(
    QWidget* parent, const QString& label_text, const std::optional<QDate>& default_date,
    int padx_left, std::pair<int, int> pady, int label_padx) {
    // QMargins takes left, top, right, bottom, so padx_left sets the right gap too.
    const DateRow row =
        build_date_row(parent, label_text, QMargins(padx_left, pady.first, padx_left, pady.second),
                       label_padx, year_entries(TERAZ.date().year()));
    name_date_lists(row, name_from_label(label_text));
    // Captures the row by value: the local DateRow is gone by the time a pick arrives.
    const auto _update_days = [row] { update_days_for(row.day, row.month, row.year); };
    QObject::connect(row.month, &ReadOnlyCombo::picked, row.month, _update_days);
    QObject::connect(row.year, &ReadOnlyCombo::picked, row.year, _update_days);
    preset_date_row(row, default_date, TERAZ.date());
    return {row.container, row.day, row.month, row.year};
}

}  // namespace zorva
