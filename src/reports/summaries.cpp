#include "reports/summaries.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <optional>
#include <stdexcept>

#include "net/site.h"
#include "net/timeout_session.h"
#include "selection/months.h"

namespace zorva {
namespace {
constexpr double kProbeTimeout = 10;
// The whole probe runs while the splash is up, so it gets a bound of its own.
constexpr int kWholeProbeMs = 30000;

bool image_exists(TimeoutSession& http_session, const QString& url,
                  std::optional<double> deadline_seconds) {
    RequestOptions options;
    options.timeout = kProbeTimeout;
    options.deadline = deadline_seconds;
    options.follow_redirects = true;
    try {
        return http_session.head(url, options).status == 200;
    } catch (...) {
        return false;
    }
}
}  // namespace

QString month_year_label(QDate month) {
    return month_name(month.month()) + QLatin1Char(' ') +
           QStringLiteral("%1").arg(month.year(), 4, 10, QLatin1Char('0'));
}

bool zest_png_exists(TimeoutSession& http_session, const QString& site_url, int year,
                     const QString& month2) {
    return image_exists(http_session, summary_image_url(site_url, year, month2), std::nullopt);
}

QStringList probe_summary_months(TimeoutSession& http_session, const QString& site_url,
                                 QDate today) {
    const QDate previous_month = QDate(today.year(), today.month(), 1).addDays(-1);
    const QDeadlineTimer whole_probe(kWholeProbeMs);
    QStringList found;
    for (const QDate month : month_iter_backwards(previous_month, ZEST_START)) {
        const QString month2 = QStringLiteral("%1").arg(month.month(), 2, 10, QLatin1Char('0'));
        const double seconds_left = static_cast<double>(whole_probe.remainingTime()) / 1000;
        if (seconds_left <= 0 ||
            !image_exists(http_session, summary_image_url(site_url, month.year(), month2),
                          seconds_left)) {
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
