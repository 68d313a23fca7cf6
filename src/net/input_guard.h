#pragma once

#include <QObject>

namespace zorva {

// While alive, swallows every user input event of the application (mouse,
// keyboard, wheel, touch, tablet, window close requests). Paint, resize and
// timer events still run, so windows keep drawing while the program waits
// on the network, but nothing the user does during the wait can act on the
// program afterwards.
class InputGuard : public QObject {
    Q_OBJECT
  public:
    InputGuard();
    ~InputGuard() override;
    InputGuard(const InputGuard&) = delete;
    InputGuard& operator=(const InputGuard&) = delete;

    static bool is_user_input(const QEvent* event);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace zorva
