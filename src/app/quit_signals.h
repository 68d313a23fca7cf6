#pragma once

class QWidget;

namespace zorva {

// Makes SIGTERM and SIGINT close `main_window` as the user's close button
// would, so the event loop ends normally and the program exits with 0. The
// signal handler only writes to a pipe; the window is closed from the event
// loop when the loop next runs. Call once, before the event loop starts.
void close_on_termination_signals(QWidget* main_window);

}  // namespace zorva
