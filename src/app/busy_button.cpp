#include "app/busy_button.h"

#include <QPushButton>

#include "app/redraw.h"

namespace zorva {

BusyButton::BusyButton(QPushButton* button, const QString& busy_text, QWidget* window)
    : button_(button), idle_text_(button->text()) {
    button_->setEnabled(false);
    button_->setText(busy_text);
    draw_now(window);
}

BusyButton::~BusyButton() {
    button_->setEnabled(true);
    button_->setText(idle_text_);
}

}  // namespace zorva
