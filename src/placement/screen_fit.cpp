#include "placement/screen_fit.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace zorva {
namespace {

// A title bar, for a window whose frame the window manager has not yet added.
constexpr int kTitleBarAllowance = 32;

QRect free_area(const QWidget* window) {
    const QScreen* screen = window->screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

}  // namespace

int free_height(const QWidget* window) {
    const int frame = window->frameGeometry().height() - window->height();
    return free_area(window).height() - (frame > 0 ? frame : kTitleBarAllowance);
}

void fit_to_available_height(QWidget* window) {
    const int limit = free_height(window);
    if (limit <= 0 || window->height() <= limit) {
        return;
    }
    if (window->minimumHeight() == window->maximumHeight()) {
        window->setFixedHeight(limit);
    } else {
        window->setMaximumHeight(limit);
        window->resize(window->width(), limit);
    }
}

void ScreenFitMessageBox::showEvent(QShowEvent* event) {
    // The box takes its size from its text here.
    QMessageBox::showEvent(event);
    const int limit = free_height(this);
    auto* grid = qobject_cast<QGridLayout*>(layout());
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (text_area_ != nullptr || limit <= 0 || height() <= limit || grid == nullptr ||
        label == nullptr) {
        return;
    }
    // The text's room as the box lays it out at its new size.
    grid->activate();
    int row = 0;
    int column = 0;
    int rows = 0;
    int columns = 0;
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
    const QSize text_size = label->size();
    grid->removeWidget(label);

    text_area_ = new QScrollArea;
    text_area_->setObjectName(QStringLiteral("message_scroll"));
    text_area_->setFrameShape(QFrame::NoFrame);
    text_area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_area_->setWidgetResizable(true);
    text_area_->setWidget(label);
    grid->addWidget(text_area_, row, column, rows, columns);

    const int bar = text_area_->verticalScrollBar()->sizeHint().width();
    text_area_size_ = QSize(text_size.width() + bar, text_size.height() - (height() - limit));
    box_size_ = QSize(width() + bar, limit);
    keep_scrolled_size();
    // Frame and all, the box now takes the screen's whole free height.
    move(x(), free_area(this).top());
}

bool ScreenFitMessageBox::event(QEvent* event) {
    const bool handled = QMessageBox::event(event);
    // The message box sizes itself anew from its text on every layout
    // request; a scrolled text keeps the size it was given.
    if (event->type() == QEvent::LayoutRequest && text_area_ != nullptr) {
        keep_scrolled_size();
    }
    return handled;
}

void ScreenFitMessageBox::keep_scrolled_size() {
    if (auto* label = qobject_cast<QLabel*>(text_area_->widget())) {
        label->setWordWrap(true);
    }
    text_area_->setFixedSize(text_area_size_);
    setFixedSize(box_size_);
    QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
}

}  // namespace zorva
