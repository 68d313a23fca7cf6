#include "reports/summaries.h"

#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>

#include "net/site.h"
#include "net/timeout_session.h"
#include "selection/months.h"

namespace zorva {
namespace {
constexpr double kProbeTimeout = 10;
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
    // Until the newest month has answered, it is the only question out.
    const bool scouting = found_ == 0 && !done();
    const int limit = scouting ? 1 : window_;
    while (!done() && next_ < first_missing_ && static_cast<int>(in_flight_.size()) < limit) {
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
    RequestOptions options;
    options.timeout = kProbeTimeout;
    options.follow_redirects = true;
    try {
        return http_session.head(summary_image_url(site_url, year, month2), options).status == 200;
    } catch (...) {
        return false;
    }
}

QStringList probe_summary_months(TimeoutSession& http_session, const QString& site_url,
                                 QDate today) {
    const QDate previous_month = QDate(today.year(), today.month(), 1).addDays(-1);
    QStringList found;
    for (const QDate month : month_iter_backwards(previous_month, ZEST_START)) {
        const QString month2 = QStringLiteral("%1").arg(month.month(), 2, 10, QLatin1Char('0'));
        if (!zest_png_exists(http_session, site_url, month.year(), month2)) {
            break;
        }
        found.prepend(month_year_label(month));
    }
    return found;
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
