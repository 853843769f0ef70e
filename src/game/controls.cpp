#include "game/controls.h"

#include <algorithm>

#include "display/pages.h"
#include "display/screenshot.h"
#include "game/game.h"
#include "game/joystick_setup.h"
#include "input/joystick.h"
#include "platform/exit_request.h"

namespace vellum::game {

void read_controls(Game& game) {
    auto& keys = game.keyboard.key_state;
    auto& controls = game.controls;

    // The way out that works even when a game's own menus are stuck.
    if (keys[73] > 0 && keys[81] > 0 && keys[1] == 2) throw platform::ExitRequest{0, false};
    // The keys of the full-screen switch are the player's, not the game's: Enter is use and Alt
    // the menu, and a switch that also opened a box or left the title would punish it. Alt stays
    // taken until it is let go, so releasing Enter first does not open the menu either.
    constexpr int kAlt = 56;
    constexpr int kEnter = 28;
    if (keys[kAlt] > 0 && keys[kEnter] > 0) {
        display::toggle_fullscreen(game.display.video, game.platform);
        keys[kEnter] = 0;
        game.keyboard.alt_taken = true;
    }
    if (game.keyboard.alt_taken) keys[kAlt] = 0;
    for (int i = 0; i <= 7; ++i) controls[i] = 0;
    if (keys[88] == 2 && !game.game_file.empty()) {
        display::save_screenshot(game.display.video, game.display.palettes.master, game.game_file);
    }
    // Pause (69) freezes every control while it reads as pressed.
    if (keys[69] == 2) return;

    const auto key = [&](int binding) { return keys[input::kKeyBindings[binding]]; };
    controls[input::kControlUp] = key(0);
    controls[input::kControlDown] = key(1);
    controls[input::kControlLeft] = key(2);
    controls[input::kControlRight] = key(3);
    controls[input::kControlUse] = std::max({key(4), key(5), key(6)});
    controls[input::kControlMenu] = std::max(key(7), key(8));
    controls[input::kControlRun] = std::max(key(9), key(10));

    if (game.general_data[data::kGenCalibrationLock] == 0 && keys[29] > 0 && key(11) == 2) {
        calibrate_joystick(game);
        input::probe_joysticks(game.joysticks, game.platform);
    }
    input::map_joystick_controls(game.joysticks, controls, game.platform);
}

}  // namespace vellum::game
