#include "reports/summaries.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>

#include "net/network_wait.h"
#include "net/pending_request.h"
#include "net/site.h"
#include "net/timeout_session.h"
#include "selection/months.h"

namespace zorva {
namespace {

constexpr double kProbeTimeout = 10;
// The whole probe runs while the splash is up, so it gets a bound of its own.
constexpr int kWholeProbeMs = 30000;
// The HTTP client opens at most six connections to one host in a pool.
constexpr int kPoolConnections = 6;

QString two_digits(QDate month) {
    return QStringLiteral("%1").arg(month.month(), 2, 10, QLatin1Char('0'));
}

std::unique_ptr<PendingRequest> start_existence_check(TimeoutSession& http_session,
                                                      const QString& site_url, int year,
                                                      const QString& month2, int pool = 0) {
    RequestOptions options;
    options.timeout = kProbeTimeout;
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

}  // namespace

QString month_year_label(QDate month) {
    return month_name(month.month()) + QLatin1Char(' ') +
           QStringLiteral("%1").arg(month.year(), 4, 10, QLatin1Char('0'));
}

ProbeWindow::ProbeWindow(int months, int window)
    : months_(std::max(months, 0)),
      window_(std::max(window, 1)),
      first_missing_(months_),
      exists_(static_cast<size_t>(months_), false) {}

std::vector<int> ProbeWindow::next_to_send() {
    std::vector<int> sending;
    // Questions go no further than the window past the newest unanswered
    // month, however long its answer takes, so that a miss there wastes at
    // most the window. Until the newest month has answered, it is the only
    // question out.
    const int end = std::min(first_missing_, found_ == 0 ? 1 : found_ + window_);
    while (next_ < end) {
        in_flight_.insert(next_);
        sending.push_back(next_++);
    }
    return sending;
}

std::vector<int> ProbeWindow::record(int month, bool exists) {
    if (in_flight_.erase(month) == 0) {
        return {};
    }
    exists_[static_cast<size_t>(month)] = exists;
    if (!exists && month < first_missing_) {
        first_missing_ = month;
    }
    while (found_ < first_missing_ && found_ < next_ && exists_[static_cast<size_t>(found_)] &&
           in_flight_.count(found_) == 0) {
        ++found_;
    }
    std::vector<int> moot;
    for (auto older = in_flight_.upper_bound(first_missing_); older != in_flight_.end();) {
        moot.push_back(*older);
        older = in_flight_.erase(older);
    }
    return moot;
}

bool zest_png_exists(TimeoutSession& http_session, const QString& site_url, int year,
                     const QString& month2) {
    return image_exists(*start_existence_check(http_session, site_url, year, month2));
}

MonthProbe::MonthProbe(TimeoutSession& http_session, const QString& site_url, QDate today)
    : session_(http_session), site_url_(site_url) {
    const QDate previous_month = QDate(today.year(), today.month(), 1).addDays(-1);
    for (const QDate month : month_iter_backwards(previous_month, ZEST_START)) {
        months_.push_back(month);
    }
    plan_ = ProbeWindow(static_cast<int>(months_.size()), kMonthProbeWindow);
    send_more();
    // The newest month's question goes out alone; the connections the
    // window's questions will need are opened meanwhile, in every pool. A
    // site that is down fails them all at once, and they carry no question.
    for (int pool = 0; pool < TimeoutSession::kConnectionPools; ++pool) {
        session_.warm_up(QUrl(site_url_), kPoolConnections, pool);
    }
}

MonthProbe::~MonthProbe() = default;

void MonthProbe::send_more() {
    for (const int index : plan_.next_to_send()) {
        const QDate month = months_[static_cast<size_t>(index)];
        checks_[index] = start_existence_check(session_, site_url_, month.year(), two_digits(month),
                                               index % TimeoutSession::kConnectionPools);
    }
}

QStringList MonthProbe::result() {
    const QDeadlineTimer whole_probe(kWholeProbeMs);
    while (!plan_.done()) {
        std::vector<PendingRequest*> waiting;
        for (const auto& [index, check] : checks_) {
            waiting.push_back(check.get());
        }
        // Out of time, or the program is closing: the months found so far stand.
        if (wait_for_any(waiting, whole_probe) != WaitEnd::Finished) {
            break;
        }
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
            const bool exists = image_exists(*check->second);
            checks_.erase(check);
            for (const int moot : plan_.record(index, exists)) {
                checks_.erase(moot);
            }
        }
        send_more();
    }
    checks_.clear();  // answers still on their way no longer matter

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

std::pair<int, QString> parse_month_year_label(const QString& label) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList pieces = label.split(blanks, Qt::SkipEmptyParts);
    bool year_ok = false;
    const int year = pieces.isEmpty() ? 0 : pieces.takeLast().toInt(&year_ok);
    const std::optional<QString> month = MIESIACE_ODWROTNE(pieces.join(QLatin1Char(' ')));
    if (!year_ok || !month) {
        throw std::invalid_argument(
            QStringLiteral("nie można odczytać miesiąca z \"%1\"").arg(label).toStdString());
    }
    return {year, *month};
}

}  // namespace zorva
