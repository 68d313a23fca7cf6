// The "Miesiąc" list's months: the probe sent when the program was made is
// collected at build step 7, and its result fills the list.
#include "app/startup_log.h"
#include "app/zorva_app.h"
#include "lists/read_only_combo.h"
#include "rules/clock.h"
#include "summaries/month_probe.h"
#include "summaries/summary_months.h"

namespace zorva {

QStringList ZorvaApp::collect_summary_months() {
    qCInfo(zorva_startup) << "collecting the month probe";
    const std::unique_ptr<MonthProbe> probe = std::move(month_probe_);
    return probe ? probe->result()
                 : probe_summary_months(*http, settings.site_url, local_now().date());
}

void ZorvaApp::show_summary_months(const QStringList& months) {
    combo_z_miesiacrok->set_entries(months);
    combo_z_miesiacrok->set_text(months.isEmpty() ? QString() : months.last());
}

}  // namespace zorva
