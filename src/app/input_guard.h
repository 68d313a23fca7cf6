#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace zorva {

// While alive, swallows every user input event of the application (mouse,
// keyboard, wheel, touch, tablet, window close requests). Paint, resize and
// timer events still run, so windows keep drawing while the program waits
// on the network, but nothing the user does during the wait can act on the
// program afterwards. The one exception is the close button of a main
// (parentless) window: it becomes a close request (see close_request.h) and
// `on_close_request` runs.
class InputGuard : public QObject {
    Q_OBJECT
  public:
    explicit InputGuard(std::function<void()> on_close_request = {});
    ~InputGuard() override;
    InputGuard(const InputGuard&) = delete;
    InputGuard& operator=(const InputGuard&) = delete;

    static bool is_user_input(const QEvent* event);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<void()> on_close_request_;
};

}  // namespace zorva
