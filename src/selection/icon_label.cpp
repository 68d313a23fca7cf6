/*
 * Fills the start of a row's layout with a picture and a text label in the same font.
 */
#include "selection/icon_label.h"

#include <QHBoxLayout>
#include <QLabel>

#include "access/accessibility.h"
#include "look/constants.h"
#include "widgets/label_style.h"

namespace zorva {
namespace {

constexpr int kIconGap = 5;

}  // namespace

QLabel* add_icon_and_label(QHBoxLayout* line, const QString& icon, const QString& label_text) {
    QLabel* picture = make_label(icon, FONT);
    mark_decorative(picture);
    line->addWidget(picture);
    // An explicit gap, because the rows that call this set their layout's spacing to 0.
    line->addSpacing(kIconGap);
    QLabel* label = make_label(label_text, FONT);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    line->addWidget(label);
    return label;
}

}  // namespace zorva
