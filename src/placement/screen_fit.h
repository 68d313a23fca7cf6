#pragma once

#include <QMessageBox>

class QScrollArea;
class QWidget;

namespace zorva {

// The height a top-level window may take on its screen: the screen's free
// height without the window's frame (a title bar's worth while the frame is
// not known yet).
int free_height(const QWidget* window);

// Shortens `window` to the free height of its screen when it is taller.
void fit_to_available_height(QWidget* window);

// A message box that, when its text makes it taller than the screen's free
// height (a long text at a large scale), shows the text in a scrolled area
// so that the box and its buttons stay on the screen.
class ScreenFitMessageBox : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;

  protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void keep_scrolled_size();

    QScrollArea* text_area_ = nullptr;
    QSize text_area_size_;
    QSize box_size_;
};

}  // namespace zorva
