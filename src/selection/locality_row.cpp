/*
 * Builds a row of picture, label and drop-down list. make_locality_row lets make_list_row create
 * the widgets, then fills the list it gets back through `combo`.
 */
#include "selection/locality_row.h"

#include <QHBoxLayout>
#include <QLabel>

#include "lists/read_only_combo.h"
#include "rules/spoken_name.h"
#include "selection/icon_label.h"
#include "selection/localities.h"

namespace zorva {
namespace {
constexpr int kLabelGap = 15;
}  // namespace

QWidget* make_list_row(const QString& icon, const QString& label_text, int width_chars,
                       ReadOnlyCombo*& combo) {
    // Has no parent yet; the caller must put it in a layout or otherwise own it.
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    QLabel* label = add_icon_and_label(line, icon, label_text);
    line->addSpacing(kLabelGap);
    // Overwrites the caller's pointer; the list itself belongs to the row once added.
    combo = new ReadOnlyCombo(width_chars);
    combo->setAccessibleName(name_from_label(label_text));
    label->setBuddy(combo);
    line->addWidget(combo);
    line->addStretch(1);
    return row;
}

QWidget* make_locality_row(ReadOnlyCombo*& combo) {
    QWidget* row = make_list_row(QStringLiteral("📍"), QStringLiteral("Miejscowość:"),
                                 kLocalityListWidth, combo);
    combo->set_entries(locality_names());
    // front() needs a table with at least one locality.
    combo->set_text(LOKALIZACJE.front().name);
    return row;
}

}  // namespace zorva
