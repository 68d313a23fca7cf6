/*
 * Works out window positions and moves top-level windows to them. Centring first settles the sizes
 * of the window and its parent, then takes a target rectangle, either the parent's content or the
 * primary screen placed at (0, 0), and subtracts halves rounded down. Keeping a window on screen
 * is a separate correction that starts from the frame's current place.
 */
#include "placement/window_placement.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace zorva {
namespace {

// Integer division would round toward zero: -3 gives -2 here, not -1.
int floor_half(int value) {
    // Division that rounds toward minus infinity, also for negative values.
    return static_cast<int>(std::floor(value / 2.0));
}

// Gives a window that has not been shown yet its real size, so that centring does not work from a
// provisional one.
void complete_layout(QWidget* widget) {
    widget->ensurePolished();
    if (widget->layout() != nullptr) {
        widget->layout()->activate();
    }
    // An explicitly set size carries this attribute and must survive.
    if (!widget->testAttribute(Qt::WA_Resized)) {
        widget->adjustSize();
    }
}

// Where `parent` sits on the screen and how large it is. For the main
// window that is its content, below the menu bar.
QRect area_on_screen(QWidget* parent) {
    QWidget* area = parent;
    if (auto* main_window = qobject_cast<QMainWindow*>(parent)) {
        if (main_window->centralWidget() != nullptr) {
            area = main_window->centralWidget();
        }
    }
    return {area->mapToGlobal(QPoint(0, 0)), area->size()};
}

}  // namespace

// Rounds once, after subtracting: width 1000 and window 501 give 249.5, so 249, where
// `centred_position_over` gives 500 - 250 = 250.
QPoint centred_position_truncated(QSize screen, QSize window) {
    const double x = screen.width() / 2.0 - window.width() / 2.0;
    const double y = screen.height() / 2.0 - window.height() / 2.0;
    return {static_cast<int>(std::trunc(x)), static_cast<int>(std::trunc(y))};
}

QPoint centred_position_over(const QRect& parent, QSize window) {
    return {parent.x() + floor_half(parent.width()) - floor_half(window.width()),
            parent.y() + floor_half(parent.height()) - floor_half(window.height())};
}

void keep_on_screen(QWidget* win) {
    const QScreen* screen =
        win->screen() != nullptr ? win->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect free = screen->availableGeometry();
    const QRect frame = win->frameGeometry();
    // The start is checked last so that it wins when both ends cannot fit: a span 20..139 in 0..99
    // first gets -40, then -20, and begins at 0.
    const auto shift = [](int start, int end, int free_start, int free_end) {
        int by = 0;
        if (end > free_end) {
            by = free_end - end;
        }
        if (start + by < free_start) {
            by = free_start - start;
        }
        return by;
    };
    const QPoint by(shift(frame.left(), frame.right(), free.left(), free.right()),
                    shift(frame.top(), frame.bottom(), free.top(), free.bottom()));
    if (!by.isNull()) {
        win->move(win->pos() + by);
    }
}

QSize screen_size() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->size() : QSize();
}

void center_window(QWidget* win, QWidget* parent) {
    complete_layout(win);
    QRect over(QPoint(0, 0), screen_size());
    if (parent != nullptr) {
        // The content's offset and size are read next, and both depend on the parent's layout.
        complete_layout(parent);
        over = area_on_screen(parent);
    }
    win->move(centred_position_over(over, win->size()));
}

}  // namespace zorva
