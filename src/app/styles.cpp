#include "app/styles.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>
#include <QPushButton>
#include <QStyleFactory>
#include <algorithm>

#include "app/constants.h"
#include "app/keyboard_access.h"

// Resources compiled into a static library are registered by hand.
static void register_ui_resources() {
    Q_INIT_RESOURCE(ui);
}

namespace zorva {
namespace {

constexpr int kHorizontalPadding = 20;
constexpr int kBorder = 1;

const char* const kDropDownLook = R"(
QComboBox {
    background: #fff;
    color: #000;
    padding: 5px;
    border: 1px solid #9e9a91;
    border-radius: 0px;
}
QComboBox:focus {
    border-color: palette(highlight);
}
QComboBox:disabled {
    background: #e6e6e6;
    color: #8c8c8c;
}
QComboBox::drop-down {
    subcontrol-origin: padding;
    subcontrol-position: center right;
    width: 12px;
    border: none;
    background: #fff;
}
QComboBox::down-arrow {
    image: url(:/zorva/arrow-down.png);
    width: 12px;
    height: 12px;
}
)";

}  // namespace

void apply_theme(QWidget* main_window) {
    register_ui_resources();
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(fusion);
    }
    main_window->setStyleSheet(QString::fromLatin1(kDropDownLook));
}

void style_action_button(QPushButton* button, int vertical_padding, int width_chars) {
    const QString disabled_text =
        QApplication::palette().color(QPalette::Disabled, QPalette::ButtonText).name();
    button->setFont(FONT());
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
    button->setStyleSheet(QStringLiteral("QPushButton { background: #fff; color: #000;"
                                         " border: %1px solid #a0a0a0; padding: %2px %3px; }"
                                         "QPushButton:focus { border-color: palette(highlight); }"
                                         "QPushButton:hover { background: #cce6ff; color: #000; }"
                                         "QPushButton:disabled { color: %4; }")
                              .arg(kBorder)
                              .arg(vertical_padding)
                              .arg(horizontal_padding)
                              .arg(disabled_text));
}

}  // namespace zorva
