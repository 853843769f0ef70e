/*
 * Runs map mode: run_walkabout() prepares the map and the tags, then repeats walkabout_tick()
 * until it returns false. A tick reads input, runs scripts, applies the rules for walking, text
 * boxes, vehicles, battles and defeat, then draws and presents the result. The rules communicate
 * through the shared game state, mainly text_box_phase, fade_in_pending and game_over, so their
 * order within the tick matters.
 */
#include "play/walkabout_loop.h"

#include <utility>

#include "audio/music.h"
#include "battle/random_battles.h"
#include "data/numbers.h"
#include "display/palette.h"
#include "game/controls.h"
#include "game/game.h"
#include "input/controls.h"
#include "input/keys.h"
#include "input/tick.h"
#include "interpreter/interpreter.h"
#include "inventory/inventory.h"
#include "menu/main_menu.h"
#include "party/party.h"
#include "play/debug_keys.h"
#include "save/load_request.h"
#include "script/triggers.h"
#include "walkabout/drawing.h"
#include "walkabout/map.h"
#include "walkabout/movement.h"
#include "walkabout/npcs.h"
#include "game/play_clock.h"
#include "walkabout/text_box.h"
#include "walkabout/vehicles.h"

namespace vellum::play {

// The loop drives map mode: its state and steps are the walkabout's own.
using namespace walkabout;
namespace {

bool held(const game::Game& game, int control) {
    return game.controls[control] >= 1;
}

bool leader_moving(const State& s) {
    return s.walkers[0].xgo != 0 || s.walkers[0].ygo != 0;
}

// Starts at most one step or one use action per tick. A step under way has to finish first, and a
// pending fade-in blocks input until the picture is back. The use control is looked at only when
// no direction is held.
void walk(game::Game& game) {
    auto& s = game.walkabout;
    if (s.text_box_phase != 0 || game.display.palettes.fade_in_pending != 0 ||
        data::suspended(game.general_data, data::kSuspendControls) || leader_moving(s) ||
        vehicle_animating(game)) {
        return;
    }
    // Up before down before left before right: a diagonal walks the first of them.
    constexpr std::pair<int, int> kDirections[] = {{input::kControlUp, kNorth},
                                                   {input::kControlDown, kSouth},
                                                   {input::kControlLeft, kWest},
                                                   {input::kControlRight, kEast}};
    for (const auto& [control, dir] : kDirections) {
        if (held(game, control)) {
            start_step(s, dir);
            return;
        }
    }
    if (game.controls[input::kControlUse] >= 2 && !riding(game)) {
        activate_npc_by_use(game);
    }
}

// Runs after walk(), which has already returned because the box was open, so the press that closes
// a box cannot also activate an NPC in that tick.
void close_rule(game::Game& game) {
    if (game.controls[input::kControlUse] >= 2 && game.walkabout.text_box_phase == 1 &&
        !data::suspended(game.general_data, data::kSuspendBoxClose)) {
        close_text_box(game);
    }
}

// The vehicle's menu button opens the main menu as the menu control would.
void vehicle_rule(game::Game& game) {
    if (!vehicle_step(game)) return;
    // The tags are brought up to date before the NPCs' presence, so that the presence update works
    // from the state the menu left behind.
    menu::main_menu(game);
    party::update_hero_tags(game);
    inventory::update_item_tags(game);
    update_npc_presence(game);
}

// A fight from the foe map: back on the map as after any battle, with a fade-in to come.
void random_battle_rule(game::Game& game) {
    // Turns the leader's position into tile coordinates by rounding down, so an x of -1 belongs to
    // tile -1, where plain division would give 0.
    const auto& leader = game.walkabout.trail[0];
    const int zone = foe_zone(game.map, data::floor_div(leader.x, kTileSize),
                              data::floor_div(leader.y, kTileSize));
    if (const auto outcome = battle::random_battle_step(game, zone)) {
        return_after_battle(game, outcome->result, outcome->fatal);
        game.display.palettes.fade_in_pending = 2;
    }
}

// Decides whether a defeat ends the run. A death script that starts clears game_over and play goes
// on; otherwise the flag stays set and walkabout_tick() returns false. The fade-out happens only
// when no death script is set.
void game_over_rule(game::Game& game) {
    auto& s = game.walkabout;
    if (!s.game_over) return;
    s.text_box_phase = 0;
    const int death_script = game.general_data[data::kGenDeathScript];
    if (death_script > 0) {
        // The script takes over from the defeat; one that fails to load leaves it in force.
        if (script::start_event_script(game, death_script, "death") == script::kScriptStarted) {
            s.game_over = false;
            game.display.palettes.fade_in_pending = 2;
        }
        return;
    }
    display::fade_out(game.display.video, game.display.palettes, game.platform, 63, 0, 0);
}

}  // namespace

// Plays one tick and returns false when map mode must end. Controls are read after the keyboard
// poll they depend on, and scripts run before the player's own actions, so a box or suspension
// they set already holds for walk().
bool walkabout_tick(game::Game& game) {
    auto& s = game.walkabout;
    auto& video = game.display.video;
    auto& palettes = game.display.palettes;

    input::start_tick(game.tick_clock, game.platform, game.tick_clock.speed_ms);
    input::poll_keys(game.keyboard, game.platform);
    s.tick_parity = !s.tick_parity;
    game::read_controls(game);

    script::check_on_key(game, map_property(game.map, kMapOnKeyScript));
    interpreter::run_scripts(game);
    // A quit requested by a script ends the tick before any rule runs or anything is drawn.
    if (s.quit_requested) return false;
    advance_play_time(game);
    menu::main_menu_step(game);
    walk(game);
    close_rule(game);
    vehicle_rule(game);
    move_choice_cursor(game);
    // Comes after walk() and the vehicle rule, so a step begun in this tick also starts moving in
    // it.
    movement_step(game);
    npc_step(game);
    if (!data::general_option(game.general_data, data::kOptionNoDebugKeys)) debug_keys(game);
    save::load_request_step(game);
    random_battle_rule(game);
    game_over_rule(game);

    display_walkabout(game);
    // Leaves before the page swap, so the picture just drawn is not presented after a defeat or a
    // quit.
    if (s.game_over || s.quit_requested) return false;

    // The page just drawn becomes the shown one, and the previously shown page is reused for the
    // next drawing.
    std::swap(video.draw_page, video.show_page);
    display::present_page(video, game.platform, video.show_page);
    // A value of 2, set after a battle, drops to 1 here and fades in at the end of the next tick,
    // once that tick's picture has been presented; walk() stays blocked meanwhile.
    if (palettes.fade_in_pending == 1 && !s.game_over) {
        palettes.fade_in_pending = 0;
        audio::fade_music_volume(game.music, game.platform, game.music.restore_volume);
        display::fade_in(video, palettes, game.platform);
        // The fade takes time, so the keys are read again before end_tick() uses the keyboard.
        input::poll_keys(game.keyboard, game.platform);
    } else if (palettes.fade_in_pending > 1) {
        --palettes.fade_in_pending;
    }
    input::end_tick(game.tick_clock, game.platform, game.keyboard);
    return true;
}

// Both tag tables are loaded before the updates that follow them. One movement step with
// force_arrival set runs ahead of the loop, before any input is read, and a pending value of 1
// makes the first full tick fade in.
void run_walkabout(game::Game& game) {
    auto& s = game.walkabout;
    prepare_map(game);
    party::load_hero_tag_table(game);
    party::update_hero_tags(game);
    inventory::load_item_tag_table(game);
    inventory::update_item_tags(game);
    game.display.palettes.fade_in_pending = 1;
    s.force_arrival = true;
    s.last_counted_second = -1;
    movement_step(game);
    input::poll_keys(game.keyboard, game.platform);
    while (walkabout_tick(game)) {
    }
}

}  // namespace vellum::play
