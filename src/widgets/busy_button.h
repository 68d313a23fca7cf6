#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace zorva {

// While alive, holds an action button in its busy state: disabled, with the
// busy text, drawn at once so it shows through the wait that follows. Puts
// the button back as it was when the action ends, whichever way it ends,
// and gives it the focus.
class BusyButton {
  public:
    BusyButton(QPushButton* button, const QString& busy_text, QWidget* window);
    ~BusyButton();
    BusyButton(const BusyButton&) = delete;
    BusyButton& operator=(const BusyButton&) = delete;

  private:
    QPushButton* button_;
    QString idle_text_;
};

}  // namespace zorva
