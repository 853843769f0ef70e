// The two settings files a user or another program may have written: "joyset.ini" and the
// player's "vellum.ini". Any bytes must parse without harm and leave the joystick words in
// their ranges.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "data/settings.h"
#include "input/joystick.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    vellum::input::Joysticks joysticks;
    vellum::input::reset_joystick_settings(joysticks);
    vellum::input::parse_joyset(joysticks, text);
    for (int e : {vellum::input::kJoyUseButton, vellum::input::kJoyMenuButton}) {
        const int button = joysticks.state[static_cast<std::size_t>(e)];
        if (button < 2 || button > 3) std::abort();
    }
    (void)vellum::input::joyset_text(joysticks);
    (void)vellum::data::parse_settings(text);
    return 0;
}
