#pragma once

namespace zorva {

// Makes every network wait of the program modal: user input made during a
// wait is discarded (see input_guard.h), and the main window's close button
// ends the wait and then the program (see close_request.h). The pointer is
// the busy pointer while a wait lasts (see busy_cursor.h). Installed once,
// when the program starts.
void install_modal_wait();

}  // namespace zorva
