/*
 * Rebuilds the controls each tick from the key state already polled, then lets a joystick write
 * over them. Shortcuts for leaving, fullscreen and screenshots come first, so Pause, which ends
 * the function early, cannot block them.
 */
#include "input/controls.h"

#include <algorithm>

#include "app/exit_request.h"
#include "app/game.h"
#include "display/pages.h"
#include "display/screenshot.h"
#include "input/joystick.h"

namespace vellum::input {

void read_controls(app::Game& game) {
    const auto& keys = game.keyboard.key_state;
    auto& controls = game.controls;

    // The way out that works even when a game's own menus are stuck.
    if (keys[73] > 0 && keys[81] > 0 && keys[1] == 2) throw app::ExitRequest{0, false};
    if (keys[56] > 0 && keys[28] > 0) {
        display::toggle_fullscreen(game.display.video, game.platform);
    }
    // Stops at 7 because elements 10 to 13 must carry the stick's last directions into the next
    // tick.
    for (int i = 0; i <= 7; ++i) controls[i] = 0;
    if (keys[88] == 2 && !game.game_file.empty()) {
        display::save_screenshot(game.display.video, game.display.palettes.master, game.game_file);
    }
    // Pause (69) freezes every control while it reads as pressed.
    if (keys[69] == 2) return;

    const auto key = [&](int binding) { return keys[kKeyBindings[binding]]; };
    controls[kControlUp] = key(0);
    controls[kControlDown] = key(1);
    controls[kControlLeft] = key(2);
    controls[kControlRight] = key(3);
    controls[kControlUse] = std::max({key(4), key(5), key(6)});
    controls[kControlMenu] = std::max(key(7), key(8));
    controls[kControlRun] = std::max(key(9), key(10));

    if (game.general_data[data::kGenCalibrationLock] == 0 && keys[29] > 0 && key(11) == 2) {
        calibrate_joystick(game);
        probe_joysticks(game.joysticks, game.platform);
    }
    // Runs last because stick values replace those of the keys, and the merged directions are
    // saved for the next tick.
    map_joystick_controls(game.joysticks, controls, game.platform);
}

}  // namespace vellum::input
