#pragma once

#include <QString>

class QHBoxLayout;
class QLabel;

namespace zorva {

// Adds the start of a selection row to `line`: a picture that a screen
// reader passes by, a small gap and the row's label, which is returned so
// that it can name its list as buddy.
QLabel* add_icon_and_label(QHBoxLayout* line, const QString& icon, const QString& label_text);

}  // namespace zorva
