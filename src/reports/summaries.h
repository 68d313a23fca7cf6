#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace zorva {

class PendingRequest;
class TimeoutSession;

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

// Whether the site has the summary image of that month: a HEAD through
// `http_session`, 10 s, redirects followed, true only for a final 200.
// Never fails and never reports.
bool zest_png_exists(TimeoutSession& http_session, const QString& site_url, int year,
                     const QString& month2);

// Which months of a newest-first run to ask about, and when the answers so
// far settle the run: the months found are those from the newest back to the
// first one without an image. The newest month is asked alone, so that a site
// that is down costs one exchange; once it exists, questions go out newest
// first for the `window` months from the newest one still unanswered. No
// month older than a known missing one is ever asked for.
class ProbeWindow {
  public:
    ProbeWindow(int months, int window);

    // The months (0 is the newest) to ask about now; each is then in flight.
    std::vector<int> next_to_send();
    // Records an answer for a month in flight. Returns the months still in
    // flight whose answers no longer matter; they count as settled.
    std::vector<int> record(int month, bool exists);
    bool done() const { return found_ == first_missing_; }
    // While not done, how many of the newest months are known to exist.
    int found() const { return found_; }
    const std::set<int>& in_flight() const { return in_flight_; }

  private:
    int months_;
    int window_;
    int next_ = 0;
    int first_missing_;
    int found_ = 0;
    std::vector<bool> exists_;
    std::set<int> in_flight_;
};

// Questions out at a time once the newest month has answered. Over HTTP/1.1
// the client keeps six connections to a host in a pool, and the probe spreads
// its questions over two pools, so twelve are answered per round trip; over
// HTTP/2 they share a connection per pool. After a missing month at most
// eleven needless questions are out.
constexpr int kMonthProbeWindow = 12;

// The month probe: the months from the month before `today` back to
// ZEST_START, newest first, up to the first month without an image, asked
// through `http_session` with zest_png_exists' rule, a window of them at a
// time. The first question goes out at construction, so the probe can run
// while the caller does other work; the rest go out while result() waits.
// Dropping the probe drops its questions, without a message.
class MonthProbe {
  public:
    MonthProbe(TimeoutSession& http_session, const QString& site_url, QDate today);
    ~MonthProbe();
    MonthProbe(const MonthProbe&) = delete;
    MonthProbe& operator=(const MonthProbe&) = delete;

    // The labels of the months found, oldest first. Waits on the event loop
    // until they are settled, discarding user input meanwhile.
    QStringList result();

  private:
    void send_more();

    TimeoutSession& session_;
    QString site_url_;
    std::vector<QDate> months_;
    ProbeWindow plan_{0, 1};
    std::map<int, std::unique_ptr<PendingRequest>> checks_;  // by month
};

// A whole month probe: constructed and waited for.
QStringList probe_summary_months(TimeoutSession& http_session, const QString& site_url,
                                 QDate today);

// The year and two-digit month of a month-year label ("Październik 2023"
// gives 2023 and "10"). Throws std::invalid_argument for any other text.
std::pair<int, QString> parse_month_year_label(const QString& label);

}  // namespace zorva
