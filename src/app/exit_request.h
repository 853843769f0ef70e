#pragma once
// Ending the program from deep inside a loop unwinds to the player's entry point, so that the
// clean-up runs once, in one place. Nothing else is thrown with this type.

namespace vellum::app {

struct ExitRequest {
    int status = 0;     // the process's exit status
    bool fade = false;  // fade the screen to black on the way out
};

}  // namespace vellum::app
