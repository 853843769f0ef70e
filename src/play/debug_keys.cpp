/*
 * Applies the debugging shortcuts once per map tick, after the NPCs have moved and before load
 * requests are handled. The keys are tested one after another, so several can act in the same
 * tick. Some change walkabout, camera, option or clock state that other steps read, while others
 * call the mini-map, the save or the data viewers directly.
 */
#include "play/debug_keys.h"

#include <algorithm>
#include <string>

#include "game/game.h"
#include "input/keys.h"
#include "input/scan_codes.h"
#include "data/save_format.h"
#include "save/save_game.h"
#include "script/debug_views.h"
#include "walkabout/camera.h"
#include "walkabout/map.h"
#include "walkabout/minimap.h"

namespace vellum::play {

// The loop drives map mode: its state and steps are the walkabout's own.
using namespace walkabout;
namespace {

int key(const game::Game& game, int code) {
    return input::key_value(game.keyboard, code);
}

}  // namespace

void debug_keys(game::Game& game) {
    auto& s = game.walkabout;
    auto& gen = game.general_data;
    // A key value of 2 or more counts as a press and 1 or more as held, so a press also passes the
    // held test.
    const auto pressed = [&](int code) { return key(game, code) >= 2; };
    const auto held = [&](int code) { return key(game, code) >= 1; };

    if (pressed(input::kKeyF1)) {
        if (!held(input::kKeyTilde)) {
            if (s.text_box_phase == 0) show_minimap(game);
        } else {
            // Drops the leader back to a multiple of 20, so x = 47 becomes 40. The remaining
            // movement must go too, because walk() takes no input while xgo or ygo is nonzero.
            auto& leader = s.trail[0];
            leader.x = leader.x / 20 * 20;
            leader.y = leader.y / 20 * 20;
            s.walkers[0].xgo = 0;
            s.walkers[0].ygo = 0;
        }
    }
    if (s.text_box_phase == 0) {
        if (pressed(input::kKeyF2)) save::save_game(game, data::kQuickSaveSlot);
        // Only records the slot number plus one; walkabout_tick() runs the load request step right
        // after these keys.
        if (pressed(input::kKeyF3)) s.load_request = data::kQuickSaveSlot + 1;
    }
    if (pressed(input::kKeyF4)) s.tag_display = !s.tag_display;
    if (pressed(input::kKeyF5)) {
        if (gen[data::kGenCameraMode] != kCameraFollowHero) {
            follow_trail_entry(game, 0);
        } else {
            // With a spacing of 5 the camera would follow entries 0, 5, 10, 15 and then 0 again,
            // since 20 is past 15.
            const int next = gen[data::kGenCameraArg1] + kTrailSpacing;
            follow_trail_entry(game, next > 15 || next < 0 ? 0 : next);
        }
    }
    // F6 is ignored while a pan still has a nonzero second argument, so holding the keys does not
    // restart it each tick.
    if (held(input::kKeyF6) &&
        (gen[data::kGenCameraMode] != kCameraPan || gen[data::kGenCameraArg2] == 0)) {
        constexpr int kArrows[] = {input::kKeyUp, input::kKeyRight, input::kKeyDown,
                                   input::kKeyLeft};
        // The index is passed on as the direction, so the order of kArrows matters; with two
        // arrows held, the first listed wins.
        for (int dir = 0; dir < 4; ++dir) {
            if (!held(kArrows[dir])) continue;
            start_camera_pan(game, dir, 1, 5);
            break;
        }
    }
    if (pressed(input::kKeyF7)) {
        const bool on = !data::general_option(gen, data::kOptionLevelUpBug);
        data::set_bit(gen, data::kGenOptionBits, data::kOptionLevelUpBug, on ? 1 : 0);
        s.map_name = on ? "levelup bug enabled" : "levelup bug disabled";
        s.name_timer = 15;
    }
    if (pressed(input::kKeyF8)) script::word_viewer(game, gen, "gen", 104);
    if (pressed(input::kKeyF9)) script::word_viewer(game, game.map.properties, "gmap", 20);
    if (pressed(input::kKeyF10)) s.script_display = (s.script_display + 1) % 3;
    if (pressed(input::kKeyF11)) s.walls_off = !s.walls_off;
    if (held(input::kKeyCtrl) && pressed(input::kKeyPadMinus)) {
        // The limits are 10 and 160 ms: at 10, another press computes 9 and is raised back to 10.
        game.tick_clock.speed_ms = std::max(game.tick_clock.speed_ms - 1, 10);
        show_corner_text(s, std::to_string(game.tick_clock.speed_ms));
    }
    if (held(input::kKeyCtrl) && pressed(input::kKeyPadPlus)) {
        game.tick_clock.speed_ms = std::min(game.tick_clock.speed_ms + 1, 160);
        show_corner_text(s, std::to_string(game.tick_clock.speed_ms));
    }
}

}  // namespace vellum::play
