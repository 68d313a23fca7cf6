#include "app/pop_up.h"

#include <QFileInfo>
#include <QIcon>
#include <QWidget>

#include "app/window_placement.h"

namespace zorva {

QWidget* make_pop_up(QWidget* owner, const QString& title, QSize size, bool resizable,
                     const QString& icon_path) {
    auto* pop_up = new QWidget(owner, Qt::Window);
    pop_up->hide();
    pop_up->setAttribute(Qt::WA_DeleteOnClose);
    pop_up->setWindowTitle(title);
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
    center_window(pop_up, owner);
    pop_up->setWindowModality(Qt::ApplicationModal);
    pop_up->show();
    pop_up->raise();
    pop_up->activateWindow();
    pop_up->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace zorva
