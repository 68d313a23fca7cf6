#pragma once

#include <QDate>
#include <QMargins>
#include <QString>
#include <optional>

class QWidget;

namespace zorva {

class ReadOnlyCombo;

// One date selection row: "📅", a label, then day, month and year lists.
struct DateRow {
    QWidget* container = nullptr;
    ReadOnlyCombo* day = nullptr;
    ReadOnlyCombo* month = nullptr;
    ReadOnlyCombo* year = nullptr;
};

// Builds the row's widgets at the end of `parent`'s column, with `outer`
// gaps around the row and `label_gap` right of the label, which is the day
// list's buddy. The day list starts without entries; the lists have no
// names yet (see name_date_lists) and nothing is attached to them.
DateRow build_date_row(QWidget* parent, const QString& label_text, QMargins outer, int label_gap,
                       const QStringList& years);

// Names the row's lists for a screen reader: "Dzień", "Miesiąc", "Rok", or
// with `owner` ("Od") "Od: dzień", "Od: miesiąc", "Od: rok".
void name_date_lists(const DateRow& row, const QString& owner);

// Shows `default_date` in the row, or day "01" of `today`'s month and year
// when there is none, with the day list built for that month.
void preset_date_row(const DateRow& row, const std::optional<QDate>& default_date, QDate today);

}  // namespace zorva
