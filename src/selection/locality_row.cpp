#include "selection/locality_row.h"

#include <QHBoxLayout>
#include <QLabel>

#include "app/constants.h"
#include "app/label_style.h"
#include "selection/localities.h"
#include "selection/read_only_combo.h"

namespace zorva {
namespace {
constexpr int kPinGap = 5;
constexpr int kLabelGap = 15;
}  // namespace

QWidget* make_locality_row(ReadOnlyCombo*& combo) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    line->addWidget(make_label(QStringLiteral("📍"), FONT()));
    line->addSpacing(kPinGap);
    QLabel* label = make_label(QStringLiteral("Miejscowość:"), FONT());
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    line->addWidget(label);
    line->addSpacing(kLabelGap);
    combo = new ReadOnlyCombo(kLocalityListWidth);
    combo->set_entries(locality_names());
    combo->set_text(LOKALIZACJE().front().name);
    line->addWidget(combo);
    line->addStretch(1);
    return row;
}

}  // namespace zorva
