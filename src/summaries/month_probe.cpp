#include "summaries/month_probe.h"

#include <QDeadlineTimer>
#include <QUrl>

#include "net/network_wait.h"
#include "net/pending_request.h"
#include "net/site.h"
#include "net/timeout_session.h"
#include "rules/date_text.h"
#include "summaries/summary_months.h"

namespace zorva {
namespace {

// Each month's question: for its connection and for each wait for data.
constexpr double kMonthRequestTimeout = 10;
// The whole probe runs while the splash is up, so it gets a bound of its own.
constexpr int kWholeProbeMs = 30000;
// The HTTP client opens at most six connections to one host in a pool.
constexpr int kPoolConnections = 6;

std::unique_ptr<PendingRequest> start_existence_check(TimeoutSession& http_session,
                                                      const QString& site_url, int year,
                                                      const QString& month2, int pool = 0) {
    RequestOptions options;
    options.timeout = kMonthRequestTimeout;
    options.follow_redirects = true;
    options.connection_pool = pool;
    return http_session.start(TimeoutSession::Method::Head,
                              summary_image_url(site_url, year, month2), options);
}

// Only a final 200 says the image is there; any other status and any failure
// say it is not, and nothing is reported.
bool image_exists(PendingRequest& check) {
    try {
        return check.result().status == 200;
    } catch (...) {
        return false;
    }
}

std::optional<HttpResponse> answer_of(PendingRequest& check) {
    try {
        return check.result();
    } catch (...) {
        return std::nullopt;
    }
}

QString origin_of(const QUrl& url) {
    return url
        .adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                  QUrl::RemoveUserInfo)
        .toString();
}

enum class MonthAnswer { Present, Missing, Unsure };

// 200 says the image is there, 404 and 410 that it is not. Anything else may
// come of asking many at once (a host that throttles a burst answers 503 or
// 429, or drops connections), so it settles the month only when the month
// was asked alone.
MonthAnswer month_answer(PendingRequest& check) {
    try {
        const int status = check.result().status;
        if (status == 200) {
            return MonthAnswer::Present;
        }
        return status == 404 || status == 410 ? MonthAnswer::Missing : MonthAnswer::Unsure;
    } catch (...) {
        return MonthAnswer::Unsure;
    }
}

}  // namespace

bool zest_png_exists(TimeoutSession& http_session, const QString& site_url, int year,
                     const QString& month2) {
    return image_exists(*start_existence_check(http_session, site_url, year, month2));
}

MonthProbe::MonthProbe(TimeoutSession& http_session, const QString& site_url, QDate today)
    : session_(http_session), site_url_(site_url), whole_probe_(kWholeProbeMs) {
    const QDate previous_month = QDate(today.year(), today.month(), 1).addDays(-1);
    for (const QDate month : month_iter_backwards(previous_month, ZEST_START)) {
        months_.push_back(month);
    }
    plan_ = ProbeWindow(static_cast<int>(months_.size()), kMonthProbeWindow);
    if (months_.empty()) {
        return;
    }
    send_more();
    // The newest month's question goes out alone; the connections the
    // window's questions will need are opened meanwhile, in every pool. A
    // site that is down fails them all at once, and they carry no question.
    origins_opened_.insert(origin_of(QUrl(site_url_)));
    for (int pool = 0; pool < TimeoutSession::kConnectionPools; ++pool) {
        session_.warm_up(QUrl(site_url_), kPoolConnections, pool);
    }
}

void MonthProbe::learn_from(int index, const HttpResponse& answer) {
    if (index == 0 && answer.http2 && !over_http2_) {
        over_http2_ = true;
        pools_ = 1;
        plan_.set_window(static_cast<int>(months_.size()));
    }
}

void MonthProbe::on_redirect(int index, const QUrl& next) {
    if (origins_opened_.insert(origin_of(next)).second) {
        for (int pool = 0; pool < pools_; ++pool) {
            session_.warm_up(next, over_http2_ ? 1 : kPoolConnections, pool);
        }
    }
    // Only the first asking's redirect opens the window: the newest month
    // asked again alone stays alone.
    if (index == 0 && !opened_early_ && !over_http2_ && !plan_.done()) {
        opened_early_ = true;
        plan_.set_window(kRedirectedProbeWindow);
        plan_.open();
        send_more();
    }
}

MonthProbe::~MonthProbe() = default;

void MonthProbe::ask(int index, int pool) {
    const QDate month = months_[static_cast<size_t>(index)];
    auto& check = checks_[index];
    check =
        start_existence_check(session_, site_url_, month.year(), two_digits(month.month()), pool);
    QObject::connect(
        check.get(), &PendingRequest::redirected, &answers_,
        [this, index](const QUrl& next) { on_redirect(index, next); }, Qt::QueuedConnection);
    QObject::connect(
        check.get(), &PendingRequest::finished, &answers_,
        [this] {
            if (!collecting_) {
                take_answers();
            }
        },
        Qt::QueuedConnection);
}

void MonthProbe::send_more() {
    const bool nothing_out = checks_.empty();
    const std::vector<int> sending = plan_.next_to_send();
    if (sending.empty()) {
        return;  // what is out stays as it was asked
    }
    for (const int index : sending) {
        ask(index, index % pools_);
    }
    // A question that goes out while no other is out, and keeps the others
    // back until it is answered, is asked as one at a time would ask it.
    asked_alone_.reset();
    if (nothing_out && sending.size() == 1) {
        asked_alone_ = sending.front();
    }
}

void MonthProbe::settle(int index, bool exists) {
    for (const int moot : plan_.record(index, exists)) {
        checks_.erase(moot);
        unsure_.erase(moot);
    }
}

void MonthProbe::take_answers() {
    std::vector<int> answered;
    for (const auto& [index, check] : checks_) {
        if (check->is_finished()) {
            answered.push_back(index);
        }
    }
    // Newest first, so that a miss drops the older answers of this round too.
    for (const int index : answered) {
        const auto check = checks_.find(index);
        if (check == checks_.end()) {
            continue;
        }
        const bool alone = asked_alone_ == index;
        if (const std::optional<HttpResponse> response = answer_of(*check->second)) {
            learn_from(index, *response);
        }
        const MonthAnswer answer =
            alone ? (image_exists(*check->second) ? MonthAnswer::Present : MonthAnswer::Missing)
                  : month_answer(*check->second);
        checks_.erase(check);
        if (answer == MonthAnswer::Unsure) {
            unsure_.insert(index);
        } else {
            settle(index, answer == MonthAnswer::Present);
        }
    }
    if (answered.empty() || plan_.done()) {
        return;
    }
    if (unsure_.empty()) {
        send_more();
    } else if (checks_.empty()) {
        // Nothing else is out: the newest unsure month is asked again, alone.
        const int index = *unsure_.begin();
        unsure_.erase(unsure_.begin());
        ask(index, 0);
        asked_alone_ = index;
    }
}

std::vector<PendingRequest*> MonthProbe::questions_out() const {
    std::vector<PendingRequest*> out;
    for (const auto& [index, check] : checks_) {
        out.push_back(check.get());
    }
    return out;
}

QStringList MonthProbe::result() {
    collecting_ = true;
    take_answers();
    // Out of time, or the program is closing: the months found so far stand.
    while (!plan_.done() && !checks_.empty() &&
           wait_for_any(questions_out(), whole_probe_) == WaitEnd::Finished) {
        take_answers();
    }
    checks_.clear();  // answers still on their way no longer matter
    unsure_.clear();

    QStringList found;
    for (int index = plan_.found() - 1; index >= 0; --index) {
        found << month_year_label(months_[static_cast<size_t>(index)]);
    }
    return found;
}

QStringList probe_summary_months(TimeoutSession& http_session, const QString& site_url,
                                 QDate today) {
    return MonthProbe(http_session, site_url, today).result();
}

}  // namespace zorva
