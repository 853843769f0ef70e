#pragma once
// SIGINT, SIGTERM and SIGHUP ask the player to end the way closing its window does, so that the
// one clean-up in the player's entry point runs: the working directory removed, the lock let
// go. Both platforms report such a signal through close_requested().

namespace vellum::platform {

// Installs the handlers. `again` is called, inside the handler, when a second stop signal
// comes before the program has ended (a loop that never asks whether it should stop); it may
// do only what is safe in a signal handler. The process then ends by that signal.
void install_stop_signals(void (*again)(int signal_number) = nullptr);

// The first stop signal received, 0 while none has come.
int stop_signal();

// Once the clean-up is done: ends the process by the signal it received, as its parent
// expects of a program stopped that way. Returns when no stop signal came.
void end_by_stop_signal();

}  // namespace vellum::platform
