#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace zorva {

// A label with the given text, font and text colour (an invalid colour keeps
// the toolkit's default). Text is never read as rich text.
QLabel* make_label(const QString& text, const QFont& font, const QColor& colour = {},
                   QWidget* parent = nullptr);

void set_text_colour(QWidget* widget, const QColor& colour);
QColor text_colour(const QWidget* widget);
void set_background(QWidget* widget, const QColor& colour);

}  // namespace zorva
