/*
 * A timer moves the block and the paint handler draws it at its current offset; stopping leaves
 * the offset alone, so a restart goes on from there.
 */
#include "widgets/busy_bar.h"

#include <QPainter>
#include <QPalette>

namespace zorva {
namespace {
constexpr int kThickness = 15;
constexpr int kStepPixels = 2;
}  // namespace

BusyBar::BusyBar(int length, QWidget* parent) : QWidget(parent) {
    setFixedSize(length, kThickness);
    connect(&timer_, &QTimer::timeout, this, &BusyBar::step);
}

void BusyBar::start(int interval_ms) {
    timer_.start(interval_ms);
}

void BusyBar::stop() {
    timer_.stop();
}

int BusyBar::block_width() const {
    return width() / 5;
}

QSize BusyBar::sizeHint() const {
    return size();
}

void BusyBar::step() {
    const int travel = width() - block_width();
    position_ += direction_ * kStepPixels;
    // Clamping before the turn keeps the block inside the trough: at length 100 the block is 20
    // wide, travel is 80, and 40 steps take it from 0 to 80.
    if (position_ >= travel) {
        position_ = travel;
        direction_ = -1;
    } else if (position_ <= 0) {
        position_ = 0;
        direction_ = 1;
    }
    update();
}

void BusyBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.setPen(colours.color(QPalette::Mid));
    painter.setBrush(colours.color(QPalette::Base));
    // A one-pixel outline reaches one pixel past the rectangle's right and bottom.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours.color(QPalette::Highlight));
    painter.drawRect(position_ + 1, 1, block_width() - 2, height() - 2);
}

}  // namespace zorva
