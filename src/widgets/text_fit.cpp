/*
 * Lets Qt's text layout break the text and shortens the last line kept when more would follow.
 */
#include "widgets/text_fit.h"

#include <QFontMetrics>
#include <QTextLayout>
#include <QTextOption>

namespace zorva {

QStringList wrap_lines(const QString& text, const QFont& font, int width, int max_lines) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);

    QStringList lines;
    int last_start = 0;
    bool cut = false;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Tested only when a further line exists, so a text of exactly max_lines lines is not cut.
        if (lines.size() == max_lines) {
            cut = true;
            break;
        }
        line.setLineWidth(width);
        last_start = line.textStart();
        lines << text.mid(last_start, line.textLength()).trimmed();
    }
    layout.endLayout();

    if (cut && !lines.isEmpty()) {
        const QFontMetrics metrics(font);
        // Elides all the text from the last line's start; that line alone fits and would get no
        // ellipsis.
        lines.last() = metrics.elidedText(text.mid(last_start).trimmed(), Qt::ElideRight, width);
    }
    return lines;
}

}  // namespace zorva
