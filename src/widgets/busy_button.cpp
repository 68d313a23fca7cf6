#include "widgets/busy_button.h"

#include <QCursor>
#include <QPushButton>

#include "widgets/redraw.h"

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
    // The pointer may have moved while input was held back: the hover look
    // follows where it is now, not where it was when the wait began.
    const bool under_pointer = button_->rect().contains(button_->mapFromGlobal(QCursor::pos()));
    button_->setAttribute(Qt::WA_UnderMouse, under_pointer);
    button_->update();
    // Disabled, the button passed the focus on; the keyboard comes back to
    // where the action was started.
    button_->setFocus(Qt::OtherFocusReason);
}

}  // namespace zorva
