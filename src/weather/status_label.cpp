/*
 * Measures and paints the status text from the same wrapped lines: sizeHint and paintEvent both go
 * through shown_lines, so the space asked for matches what is drawn.
 */
#include "weather/status_label.h"

#include <QFontMetrics>
#include <QPainter>

#include "widgets/text_fit.h"

namespace zorva {

StatusLabel::StatusLabel(int room, QWidget* parent) : QLabel(parent), room_(room) {
    setTextFormat(Qt::PlainText);
}

QStringList StatusLabel::shown_lines() const {
    if (text().isEmpty()) {
        return {};
    }
    return wrap_lines(text(), font(), room_, kMaxLines);
}

QSize StatusLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    const QStringList lines = shown_lines();
    int width = 0;
    for (const QString& line : lines) {
        width = std::max(width, metrics.horizontalAdvance(line));
    }
    const int line_count = std::max(1, static_cast<int>(lines.size()));
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(),
            line_count * metrics.height() + margins.top() + margins.bottom()};
}

// Keeps a layout from squeezing the label below the size its lines need.
QSize StatusLabel::minimumSizeHint() const {
    return sizeHint();
}

void StatusLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    const QFontMetrics metrics(font());
    QRect line_rect = contentsRect();
    // The rectangle is one line high and moves down by that height after each line, the same step
    // sizeHint counts with.
    line_rect.setHeight(metrics.height());
    for (const QString& line : shown_lines()) {
        painter.drawText(line_rect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, line);
        line_rect.translate(0, metrics.height());
    }
}

}  // namespace zorva
