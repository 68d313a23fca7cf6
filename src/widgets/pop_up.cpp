/*
 * Creates secondary windows, shows them and returns activation to their owner. A window is made
 * hidden, with its event filter already attached, and is placed and shown in a separate call. The
 * filter lives as long as the window and acts on its hide event.
 */
#include "widgets/pop_up.h"

#include <QEvent>
#include <QFileInfo>
#include <QIcon>
#include <QPointer>
#include <QWidget>

#include "access/accessibility.h"
#include "access/keyboard_access.h"
#include "placement/screen_fit.h"
#include "placement/window_placement.h"

namespace zorva {
namespace {

class OwnerTakesTheKeysBack : public QObject {
  public:
    OwnerTakesTheKeysBack(QWidget* pop_up, QWidget* owner) : QObject(pop_up), owner_(owner) {
        pop_up->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The QPointer turns null if the owner is destroyed first.
        if (event->type() == QEvent::Hide && owner_ != nullptr && owner_->isVisible()) {
            owner_->activateWindow();
        }
        return false;
    }

  private:
    QPointer<QWidget> owner_;
};

}  // namespace

void return_keys_on_hide(QWidget* window, QWidget* owner) {
    new OwnerTakesTheKeysBack(window, owner);
}

QWidget* make_pop_up(QWidget* owner, const QString& title, QSize size, bool resizable,
                     const QString& icon_path) {
    // Qt::Window makes it a window of its own; a parent alone would embed it in the owner.
    auto* pop_up = new QWidget(owner, Qt::Window);
    pop_up->hide();
    pop_up->setAttribute(Qt::WA_DeleteOnClose);
    pop_up->setWindowTitle(title);
    mark_dialog(pop_up);
    close_on_escape(pop_up);
    return_keys_on_hide(pop_up, owner);
    if (resizable) {
        pop_up->resize(size);
    } else {
        pop_up->setFixedSize(size);
    }
    if (QFileInfo::exists(icon_path)) {
        const QIcon icon(icon_path);
        if (!icon.isNull()) {
            pop_up->setWindowIcon(icon);
        }
    }
    return pop_up;
}

void present_pop_up(QWidget* pop_up, QWidget* owner) {
    // The height is settled first, since centring depends on it.
    fit_to_available_height(pop_up);
    center_window(pop_up, owner);
    // Set before show(), because a change of modality does not take effect on a visible window.
    pop_up->setWindowModality(Qt::ApplicationModal);
    pop_up->show();
    pop_up->raise();
    pop_up->activateWindow();
    pop_up->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace zorva
