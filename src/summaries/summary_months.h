#pragma once

#include <QDate>
#include <QString>
#include <utility>

namespace zorva {

// The oldest month the site publishes a summary image for.
inline const QDate ZEST_START = QDate(2021, 2, 1);

// The first days of the months from `from_dt`'s month back to `to_dt`'s,
// both included, newest first, made one at a time as the loop asks for
// them; nothing when `from_dt`'s month lies before `to_dt`'s.
class month_iter_backwards {
  public:
    class iterator {
      public:
        iterator(QDate month, QDate last) : month_(month), last_(last) {}
        QDate operator*() const { return month_; }
        iterator& operator++() {
            month_ = month_.addMonths(-1);
            return *this;
        }
        // Loops compare only with end(): an iterator runs until it is done.
        bool operator!=(const iterator&) const { return !done(); }

      private:
        bool done() const { return !month_.isValid() || month_ < last_; }
        QDate month_;
        QDate last_;
    };

    month_iter_backwards(QDate from_dt, QDate to_dt)
        : first_(from_dt.year(), from_dt.month(), 1), last_(to_dt.year(), to_dt.month(), 1) {}
    iterator begin() const { return {first_, last_}; }
    iterator end() const { return {QDate(), last_}; }

  private:
    QDate first_;
    QDate last_;
};

// "Luty 2021": the month's Polish name, a space and the four-digit year.
QString month_year_label(QDate month);

// The year and two-digit month of a month-year label ("Październik 2023"
// gives 2023 and "10"). Throws std::invalid_argument for any other text.
std::pair<int, QString> parse_month_year_label(const QString& label);

}  // namespace zorva
