/*
 * Copies a text run by run, a run being what lies between two whitespace characters, and adds
 * invisible break points inside long runs.
 */
#include "widgets/breakable_text.h"

#include <QLabel>

namespace zorva {
namespace {

constexpr QChar kBreakPoint = QChar(0x200B);
// Shorter runs fit on a line of any of the program's labels as they are.
constexpr int kLongRun = 24;

bool is_separator(QChar c) {
    return c == QLatin1Char('/') || c == QLatin1Char('.') || c == QLatin1Char('@') ||
           c == QLatin1Char(':') || c == QLatin1Char('-');
}

}  // namespace

QString breakable_text(const QString& text) {
    QString result;
    result.reserve(text.size() + text.size() / 4);
    qsizetype run_start = 0;
    // Goes one past the last character, so that the final run, which no space closes, is copied
    // too.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !text.at(i).isSpace()) {
            continue;
        }
        const QStringView run = QStringView(text).mid(run_start, i - run_start);
        for (qsizetype j = 0; j < run.size(); ++j) {
            result += run.at(j);
            // The whole run's length decides, so a run of 23 characters gets no break points. A
            // separator that ends its run gets none either, as nothing of the run follows it.
            if (run.size() >= kLongRun && is_separator(run.at(j)) && j + 1 < run.size()) {
                result += kBreakPoint;
            }
        }
        if (i < text.size()) {
            result += text.at(i);
        }
        run_start = i + 1;
    }
    return result;
}

void set_breakable_text(QLabel* label, const QString& text) {
    label->setText(breakable_text(text));
    label->setAccessibleName(text);
}

}  // namespace zorva
