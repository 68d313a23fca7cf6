#pragma once

namespace zorva {

// Makes every network wait of the program modal: user input made during a
// wait is discarded (see input_guard.h), and the main window's close button
// ends the wait and then the program (see close_request.h). Installed once,
// when the program starts.
void install_modal_wait();

}  // namespace zorva
