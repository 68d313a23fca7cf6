/*
 * Fills the reports frame from top to bottom with a locality row, two date rows and the button
 * that starts the PDF. The frame must already have a box layout, because the cast result is used
 * without a test.
 */
#include <QBoxLayout>
#include <QPushButton>

#include "app/zorva_app.h"
#include "look/styles.h"
#include "placement/stacking.h"
#include "rules/clock.h"
#include "selection/locality_row.h"

namespace zorva {
namespace {

constexpr int kSideGap = 20;
constexpr int kLocalityGapBelow = 8;
constexpr int kOdLabelGap = 24;
constexpr int kDoLabelGap = 26;
constexpr int kDefaultRangeDays = 30;
constexpr int kButtonWidthChars = 27;

}  // namespace

void ZorvaApp::build_report_rows() {
    auto* column = qobject_cast<QBoxLayout*>(frame_raporty->layout());

    QWidget* locality = make_locality_row(combo_r_miasto);
    locality->layout()->setContentsMargins(kSideGap, 0, kSideGap, kLocalityGapBelow);
    column->addWidget(locality);

    // The preset range ends on the day the view is built.
    const QDate today = local_now().date();
    // Counting both ends, the preset covers 31 days: with today at 31 March it starts on 1 March.
    std::tie(std::ignore, combo_r_od_dzien, combo_r_od_miesiac, combo_r_od_rok) =
        _make_date_row(frame_raporty, QStringLiteral("Od:"), today.addDays(-kDefaultRangeDays),
                       kSideGap, {0, 6}, kOdLabelGap);
    std::tie(std::ignore, combo_r_do_dzien, combo_r_do_miesiac, combo_r_do_rok) =
        _make_date_row(frame_raporty, QStringLiteral("Do:"), today, kSideGap, {0, 6}, kDoLabelGap);

    btn_generuj = new QPushButton(QStringLiteral("GENERUJ RAPORT PDF"));
    style_action_button(btn_generuj, 0, kButtonWidthChars);
    // The button is the connection's context, so the connection ends with it; the captured `this`
    // must stay valid for as long as clicks can arrive.
    QObject::connect(btn_generuj, &QPushButton::clicked, btn_generuj,
                     [this] { generuj_raport_pdf(); });
    stack(column, btn_generuj, Placement{10, 5});
}

}  // namespace zorva
