#pragma once

class QWidget;

namespace zorva {

// A close of the program asked for with a window's close button while the
// program waited on the network. The wait ends as a failure, no message box
// is shown for it, and the window is closed as soon as the event loop runs
// again, which ends the program.

// True from the request until the window is gone.
bool close_requested();

// Records the request and schedules the window's close; a second request
// while one is pending changes nothing.
void request_close(QWidget* window);

}  // namespace zorva
