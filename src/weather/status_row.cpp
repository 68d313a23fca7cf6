#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QVBoxLayout>

#include "app/zorva_app.h"
#include "look/constants.h"
#include "placement/stacking.h"
#include "weather/status_label.h"
#include "widgets/hover_watcher.h"
#include "widgets/label_style.h"
#include "widgets/redraw.h"

namespace zorva {
namespace {

constexpr int kIconGap = 5;
constexpr int kSideMargin = 20;
constexpr int kTooltipOffset = 10;
const QString kTooltipText = QStringLiteral("Sprawdź swoje połączenie internetowe");

QWidget* make_tooltip_window(QWidget* owner) {
    auto* window = new QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* hint = make_label(kTooltipText, make_font(QStringLiteral("Segoe UI"), 10));
    hint->setStyleSheet(
        QStringLiteral(
            "QLabel { background: %1; color: %2; border: 1px solid %2; padding: 2px 5px; }")
            .arg(TOOLTIP_BACKGROUND, TOOLTIP_TEXT));
    layout->addWidget(hint);
    window->adjustSize();
    window->hide();
    return window;
}

}  // namespace

void ZorvaApp::build_status_row() {
    frame_status = new QWidget;
    auto* row = new QHBoxLayout(frame_status);
    row->setContentsMargins(0, 0, 0, 0);
    // Spacing only counts between shown widgets: the gap goes with the icon.
    row->setSpacing(kIconGap);
    stack(view_column, frame_status, Placement{});

    // A text (not colour emoji) glyph, so the mark takes the label's blue.
    QFont icon_font = FONT_BOLD;
    icon_font.setFamilies(
        {QStringLiteral("Segoe UI"), QStringLiteral("Segoe UI Symbol"), QStringLiteral("Symbola")});
    pomoc_ikona = make_label(QStringLiteral("❔"), icon_font, QColor(HELP_MARK));
    pomoc_ikona->setCursor(Qt::WhatsThisCursor);
    // The mark stands for help on the failure beside it: a reader hears that,
    // not the name of the picture.
    pomoc_ikona->setAccessibleName(QStringLiteral("Pomoc"));
    pomoc_ikona->setAccessibleDescription(kTooltipText);

    // A long failure wraps within the margins of the form above, with room
    // kept for the icon beside it.
    const int room = window_width - 2 * kSideMargin - pomoc_ikona->sizeHint().width() - kIconGap;
    label_polaczenie = new StatusLabel(room);
    label_polaczenie->setFont(FONT_BOLD);
    row->addWidget(label_polaczenie);
    row->addWidget(pomoc_ikona);
    pomoc_ikona->hide();

    tooltip_window = make_tooltip_window(root);
    new HoverWatcher(
        pomoc_ikona, [this](QPoint pointer) { show_tooltip_at(pointer); },
        [this] { tooltip_window->hide(); });
}

void ZorvaApp::show_tooltip_at(QPoint pointer) {
    tooltip_window->move(pointer + QPoint(kTooltipOffset, kTooltipOffset));
    tooltip_window->show();
}

void ZorvaApp::set_status(const QString& text, const char* colour) {
    label_polaczenie->setText(text);
    set_text_colour(label_polaczenie, QColor(QLatin1String(colour)));
    refit(label_polaczenie);
}

}  // namespace zorva
