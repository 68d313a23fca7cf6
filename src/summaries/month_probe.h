#pragma once

#include <QDate>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "net/timeout_session.h"
#include "summaries/probe_window.h"

namespace zorva {

class PendingRequest;
class TimeoutSession;

// Whether the site has the summary image of that month: a HEAD through
// `http_session`, 10 s, redirects followed, true only for a final 200.
// Never fails and never reports.
bool zest_png_exists(TimeoutSession& http_session, const QString& site_url, int year,
                     const QString& month2);

// Questions out at a time over HTTP/1.1 once the newest month has answered.
// The client keeps six connections to a host in a pool, and the probe spreads
// its questions over every pool, so that each question has a connection of
// its own and a window is answered in one round trip. After a missing month
// at most this many less one needless questions are out.
constexpr int kMonthProbeWindow = 6 * 3;
static_assert(kMonthProbeWindow == 6 * TimeoutSession::kConnectionPools);
// When the site sends the summaries on to another origin, each question
// holds a connection of the site's and then one of the other origin's for a
// round trip each, so twice as many questions keep both busy.
constexpr int kRedirectedProbeWindow = 2 * kMonthProbeWindow;

// The month probe: the months from the month before `today` back to
// ZEST_START, newest first, up to the first month without an image, asked
// through `http_session` with zest_png_exists' rule, a window of them at a
// time. A redirect of the newest month shows that the site answers: the
// window then goes out at once, twice as wide, and the other origin's
// connections are opened ahead. When the newest month's answer came over HTTP/2, where one
// connection carries every question at once and a window would only add
// round trips, every other month is asked at once, on one pool. Answers sent
// on to another origin (a CDN) open that origin's connections ahead, as the
// site's were. In a window only 200, 404 and 410 settle a month; after any other
// answer the month is asked again alone, so that a host that answers a burst
// differently from a lone question gives the same months. The first question
// goes out at construction, and each answer, as it comes, sends the questions
// it allows, so the probe runs while the caller does other work, as long as
// the event loop runs; result() collects it. Dropping the probe drops its
// questions, without a message.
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
    void ask(int index, int pool);
    // What the newest month's answer tells of the connections the next
    // questions will take.
    void learn_from(int index, const HttpResponse& answer);
    // A question was sent on to `next`.
    void on_redirect(int index, const QUrl& next);
    void send_more();
    void settle(int index, bool exists);
    // Settles the months whose answers have come and sends what they allow.
    void take_answers();
    std::vector<PendingRequest*> questions_out() const;

    TimeoutSession& session_;
    QString site_url_;
    std::vector<QDate> months_;
    ProbeWindow plan_{0, 1};
    std::map<int, std::unique_ptr<PendingRequest>> checks_;  // by month
    // Months whose answer in a burst settled nothing; each is asked again
    // alone once nothing else is out, newest first.
    std::set<int> unsure_;
    std::optional<int> asked_alone_;
    // The pools the questions are spread over.
    int pools_ = TimeoutSession::kConnectionPools;
    bool over_http2_ = false;
    bool opened_early_ = false;
    std::set<QString> origins_opened_;
    // The whole probe runs while the splash is up, so it has a bound of its own.
    QDeadlineTimer whole_probe_;
    // While result() waits it takes the answers itself.
    bool collecting_ = false;
    // Receives each answer's news once the answer's own signal has returned.
    QObject answers_;
};

// A whole month probe: constructed and waited for.
QStringList probe_summary_months(TimeoutSession& http_session, const QString& site_url,
                                 QDate today);

}  // namespace zorva
