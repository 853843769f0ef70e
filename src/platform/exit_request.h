#pragma once
// Ending the program from deep inside a loop unwinds to the player's entry point, so that the
// clean-up runs once, in one place. Nothing else is thrown with this type.

#include <string>
#include <utility>

namespace vellum::platform {

struct ExitRequest {
    explicit ExitRequest(int status = 0, bool fade = false, std::string console_message = {})
        : status(status), fade(fade), console_message(std::move(console_message)) {}

    int status = 0;     // the process's exit status
    bool fade = false;  // fade the screen to black on the way out
    // Printed on the console once the display is closed (the error notice's message on Esc).
    std::string console_message;
};

}  // namespace vellum::platform
