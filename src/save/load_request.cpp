/*
 * Carries out loads asked for during play. A request waits in game.walkabout.load_request as slot
 * + 1, with 0 for none, until load_request_step picks it up: it reads the slot, wipes the running
 * game, restores the saved words over the fresh tables, then starts the load script and prepares
 * the map. load_from_script only leaves a request and ends the scripts.
 */
#include "save/load_request.h"

#include <string>

#include "audio/music.h"
#include "data/debug_log.h"
#include "data/save_format.h"
#include "display/palette.h"
#include "game/game.h"
#include "game/notices.h"
#include "inventory/inventory.h"
#include "save/save_game.h"
#include "script/memory.h"
#include "script/triggers.h"
#include "walkabout/map.h"

namespace vellum::save {

void reset_game_state(game::Game& game) {
    game.state() = game::GameState{};
    // The map view points into the tables of the game just replaced.
    game.display.map = {};
    const auto report = game::error_prompt_reporter(game);
    data::load_block_file(game.game_prefix + ".gen", game.general_data,
                          "General data is missing from " + game.game_prefix, report);
    display::load_master_palette(game.display.palettes, game.game_prefix, report);
}

void start_load_game_script(game::Game& game, int slot) {
    const int script = game.general_data[data::kGenLoadGameScript];
    if (script < 1) return;
    if (script::start_event_script(game, script, "loadgame") == script::kScriptStarted) {
        script::set_script_arg(game.script, 0, slot == data::kQuickSaveSlot ? -1 : slot);
    }
}

void load_request_step(game::Game& game) {
    auto& s = game.walkabout;
    if (s.load_request <= 0) return;
    const int slot = s.load_request - 1;
    // Cleared before the read, so a slot with no game is tried once and not again on each tick.
    s.load_request = 0;
    // Nothing of the game in progress goes before the slot is known to hold a game.
    const auto words = read_loadable_slot(game, slot);
    if (!words) {
        data::debug_log("Slot " + std::to_string(slot) + " holds no saved game: nothing loaded");
        return;
    }
    // The reset wipes the walkabout state too, so this is carried across by hand.
    const int last_slot = s.last_save_slot;
    reset_game_state(game);
    game.walkabout.last_save_slot = last_slot;
    // Must come before restore_game, which leaves the three command entries as this sets them.
    inventory::reset_inventory(game);
    script::reset_scripts(game.script);
    audio::fade_music_volume(game.music, game.platform, 0);
    audio::pause_music(game.music, game.platform);
    display::fade_out(game.display.video, game.display.palettes, game.platform, 0, 0, 0);
    game.display.palettes.fade_in_pending = 1;
    game.walkabout.force_arrival = true;
    restore_game(game, *words);
    start_load_game_script(game, slot);
    walkabout::prepare_map(game);
}

void load_from_script(game::Game& game, std::int64_t slot) {
    if (slot < 1 || slot > data::kScriptSlots) return;
    if (!data::save_slot_used(slot_layout_version(game, slot))) return;
    // Script numbers start at 1, so the number already is slot + 1: 5 makes load_request_step load
    // slot 4.
    game.walkabout.load_request = static_cast<int>(slot);
    script::end_all_scripts(game.script);
}

}  // namespace vellum::save
