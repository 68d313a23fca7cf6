#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/zorva_app.h"
#include "lists/read_only_combo.h"
#include "look/constants.h"
#include "look/styles.h"
#include "placement/stacking.h"
#include "selection/date_row.h"
#include "selection/date_rules.h"
#include "selection/locality_row.h"
#include "weather/value_labels.h"
#include "widgets/label_style.h"
#include "widgets/redraw.h"

namespace zorva {
namespace {

constexpr int kFormSideGap = 20;
constexpr int kRowGap = 5;
constexpr int kDateLabelGap = 9;
constexpr int kUpperValueGap = 5;  // left and right of each temperature
constexpr int kLowerValueGap = 8;  // left and right of precipitation, wind, pressure
constexpr int kValueRowGap = 2;
constexpr int kButtonPadding = 10;

const QString kCheckText = QStringLiteral("SPRAWDŹ POGODĘ");

QHBoxLayout* value_row(int side_gap, const std::vector<ValueLabelText>& texts, size_t first,
                       std::map<QString, QLabel*>& labels) {
    // The gaps between labels are fixed; the outer ones belong to the
    // stretches, so the longest values may use them rather than run past
    // the window's edges. A row that fits sits exactly where fixed outer
    // gaps would put it.
    auto* line = new QHBoxLayout;
    line->setSpacing(0);
    line->addStretch(1);
    for (size_t i = first; i < first + 3; ++i) {
        if (i != first) {
            line->addSpacing(2 * side_gap);
        }
        const QString key = QLatin1String(texts[i].key);
        QLabel* label = make_label(PLACEHOLDER_TEXT(key), FONT_BOLD, QColor(PLACEHOLDER_COLOR));
        line->addWidget(label);
        labels[key] = label;
    }
    line->addStretch(1);
    return line;
}

}  // namespace

void ZorvaApp::build_weather_form() {
    label_tytul = make_label(QStringLiteral("Sprawdź archiwalną pogodę:"), FONT, QColor(FG));
    stack(view_column, label_tytul, Placement{0, 5});

    frame_form = new QWidget;
    auto* rows = new QVBoxLayout(frame_form);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(kRowGap);
    rows->addWidget(make_locality_row(combo_miasto));

    const DateRow date = build_date_row(frame_form, QStringLiteral("Data:"), QMargins(),
                                        kDateLabelGap, year_entries(TERAZ.date().year()));
    name_date_lists(date, QString());
    combo_dzien = date.day;
    combo_miesiac = date.month;
    combo_rok = date.year;
    QObject::connect(combo_miesiac, &ReadOnlyCombo::picked, combo_miesiac,
                     [this] { update_days_pogoda(); });
    QObject::connect(combo_rok, &ReadOnlyCombo::picked, combo_rok,
                     [this] { update_days_pogoda(); });
    preset_date_row(date, TERAZ.date(), TERAZ.date());

    stack(view_column, frame_form, Placement{0, 5, kFormSideGap, kFormSideGap, Qt::AlignLeft});
}

void ZorvaApp::update_days_pogoda() {
    update_days_for(combo_dzien, combo_miesiac, combo_rok);
}

void ZorvaApp::build_weather_values() {
    loading_label = make_label(QStringLiteral("Ładowanie danych..."), FONT, QColor(LOADING_TEXT));

    frame_temp = new QWidget;
    auto* rows = new QVBoxLayout(frame_temp);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(kValueRowGap);
    rows->addLayout(value_row(kUpperValueGap, VALUE_LABELS, 0, labels_temp));
    rows->addLayout(value_row(kLowerValueGap, VALUE_LABELS, 3, labels_temp));
    stack(view_column, frame_temp, Placement{5, 5});

    btn_sprawdz = new QPushButton(kCheckText);
    style_action_button(btn_sprawdz, kButtonPadding);
    QObject::connect(btn_sprawdz, &QPushButton::clicked, btn_sprawdz, [this] { pobierz_dane(); });
    stack(view_column, btn_sprawdz, Placement{5, 5});

    // Below everything stacked so far: right under the button while a
    // lookup runs, not placed otherwise.
    stack(view_column, loading_label, Placement{});
    set_placed(loading_label, false);
}

void ZorvaApp::set_placeholders() {
    for (const auto& [key, label] : labels_temp) {
        label->setText(PLACEHOLDER_TEXT(key));
        label->setToolTip(QString());
        set_text_colour(label, QColor(PLACEHOLDER_COLOR));
    }
    refit(frame_temp);
}

void ZorvaApp::set_active_colors() {
    for (const auto& [key, label] : labels_temp) {
        const QColor colour(ACTIVE_COLORS(key));
        if (colour.isValid()) {
            set_text_colour(label, colour);
        }
    }
    // Called once the values are written: their rows take their new widths.
    refit(frame_temp);
}

}  // namespace zorva
