#pragma once

#include <memory>

class QApplication;

namespace zorva {

// Creates the Qt application object unless one exists (tests make their own),
// loads the Polish translations of Qt's standard dialogs and maps missing
// Windows font families to installed look-alikes. Returns the object it
// created, or null when it found one.
std::unique_ptr<QApplication> ensure_application();

}  // namespace zorva
