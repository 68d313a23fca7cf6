/*
 * Builds plain-text labels and recolours widgets by changing a copy of their palette and setting
 * it back, which leaves the other colour roles as they were.
 */
#include "widgets/label_style.h"

#include <QLabel>
#include <QPalette>

namespace zorva {

QLabel* make_label(const QString& text, const QFont& font, const QColor& colour, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    if (colour.isValid()) {
        set_text_colour(label, colour);
    }
    return label;
}

void set_text_colour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    // Labels draw with WindowText and entry fields with Text; setting both serves either kind.
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

QColor text_colour(const QWidget* widget) {
    return widget->palette().color(QPalette::WindowText);
}

void set_background(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // Without this a child widget does not fill itself with its Window colour.
    widget->setAutoFillBackground(true);
}

}  // namespace zorva
