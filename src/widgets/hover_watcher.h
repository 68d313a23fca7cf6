#pragma once

#include <QObject>
#include <QPoint>
#include <functional>

namespace zorva {

// Reports the pointer entering a widget (with its screen position) and
// leaving it.
class HoverWatcher : public QObject {
    Q_OBJECT
  public:
    HoverWatcher(QWidget* watched, std::function<void(QPoint)> on_enter,
                 std::function<void()> on_leave);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<void(QPoint)> on_enter_;
    std::function<void()> on_leave_;
};

}  // namespace zorva
