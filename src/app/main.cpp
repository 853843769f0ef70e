// The windowed player's entry point: the only place that chooses the SDL platform.

#include "app/player.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/stop_signal.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int status = vellum::app::run_player(
        args,
        [](std::int64_t run_for_ms) {
            return std::make_unique<vellum::platform::SdlPlatform>(run_for_ms);
        },
        argc > 0 && argv[0] ? argv[0] : "vellum");
    // Everything is cleaned up by now; a stopped player ends as stopped programs do.
    vellum::platform::end_by_stop_signal();
    return status;
}
