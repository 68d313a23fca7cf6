#pragma once

#include <QDate>
#include <QString>
#include <vector>

namespace zorva {

// A tick of a chart's date axis: the day it stands at (its left edge), its
// text and, where the year changes (and at the first tick), the year on a
// second line.
struct DateTick {
    QDate day;
    QString text;
    QString year;  // empty: the year is that of the tick before
};

// Ticks for the days from `first` to `last`, both drawn, at most
// `max_ticks` of them. Up to 120 days: every 1, 2, 5, 7 or 14 days from the
// first, as DD-MM. Longer: on the first of every 1, 2, 3, 6 or 12 months
// (counted from January), as a short month name ("sty", "lut", ...), or for
// a yearly step, as the year alone.
std::vector<DateTick> date_ticks(QDate first, QDate last, int max_ticks = 10);

// "sty", "lut", "mar", "kwi", "maj", "cze", "lip", "sie", "wrz", "paź", "lis", "gru".
QString short_month_name(int month);

}  // namespace zorva
