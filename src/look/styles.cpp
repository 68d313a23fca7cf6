#include "look/styles.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>
#include <QPushButton>
#include <QStyleFactory>
#include <algorithm>

#include "access/keyboard_access.h"
#include "look/constants.h"
#include "look/readable_colours.h"

// Resources compiled into a static library are registered by hand.
static void register_ui_resources() {
    Q_INIT_RESOURCE(ui);
}

namespace zorva {
namespace {

constexpr int kHorizontalPadding = 20;
constexpr int kBorder = 1;

QString drop_down_look() {
    return QStringLiteral(R"(
QComboBox {
    background: %7;
    color: %8;
    padding: 5px;
    border: 1px solid %9;
    border-radius: 0px;
}
QComboBox:focus {
    border-color: palette(highlight);
}
QComboBox:disabled {
    background: %1;
    color: %2;
}
QComboBox::drop-down {
    subcontrol-origin: padding;
    subcontrol-position: center right;
    width: 12px;
    border: none;
    background: %7;
}
QComboBox::down-arrow {
    image: url(:/zorva/arrow-down.png);
    width: 12px;
    height: 12px;
}
QComboBox QAbstractItemView {
    background: %3;
    color: %4;
    outline: 0;
}
QComboBox QAbstractItemView::item {
    min-height: 22px;
    padding-left: 3px;
    border: none;
}
QComboBox QAbstractItemView::item:selected {
    background: %5;
    color: %6;
}
)")
        .arg(DISABLED_LIST_BACKGROUND, DISABLED_TEXT, LIST_BACKGROUND, LIST_TEXT,
             SELECTION_BACKGROUND, SELECTION_TEXT, LIST_FIELD_BACKGROUND, LIST_FIELD_TEXT,
             LIST_FRAME);
}

// The theme's own highlight (white on #308cc6, 3.69:1) and disabled text
// (about 2:1) are too faint to read; every window of the program takes
// these instead.
void use_readable_state_colours() {
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Highlight, QColor(SELECTION_BACKGROUND));
    palette.setColor(QPalette::HighlightedText, QColor(SELECTION_TEXT));
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, QColor(DISABLED_TEXT));
    }
    QApplication::setPalette(palette);
}

}  // namespace

void apply_theme(QWidget* main_window) {
    register_ui_resources();
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(fusion);
    }
    use_readable_state_colours();
    main_window->setStyleSheet(drop_down_look());
}

void style_action_button(QPushButton* button, int vertical_padding, int width_chars) {
    button->setFont(FONT);
    button->setCursor(Qt::PointingHandCursor);
    activate_on_return(button, [button] { button->click(); });
    button->setFlat(true);
    int horizontal_padding = kHorizontalPadding;
    if (width_chars > 0) {
        // A width in characters counts the width of "0" in the button's
        // font, as Tk does, and the padding comes on top of it.
        const QFontMetrics metrics(button->font());
        const int width = metrics.horizontalAdvance(QLatin1Char('0')) * width_chars +
                          2 * (kHorizontalPadding + kBorder);
        button->setFixedWidth(width);
        // A label longer than its character count spreads into the padding,
        // centred, rather than being cut off at both ends.
        const int spare = width - 2 * kBorder - metrics.horizontalAdvance(button->text());
        horizontal_padding = std::clamp(spare / 2, 0, kHorizontalPadding);
    }
    button->setStyleSheet(QStringLiteral("QPushButton { background: %5; color: %6;"
                                         " border: %1px solid %7; padding: %2px %3px; }"
                                         "QPushButton:focus { border-color: palette(highlight); }"
                                         "QPushButton:hover { background: %8; color: %6; }"
                                         "QPushButton:disabled { color: %4; }")
                              .arg(kBorder)
                              .arg(vertical_padding)
                              .arg(horizontal_padding)
                              .arg(DISABLED_TEXT, BUTTON_BACKGROUND, BUTTON_TEXT, BUTTON_FRAME,
                                   BUTTON_HOVER_BACKGROUND));
}

}  // namespace zorva
