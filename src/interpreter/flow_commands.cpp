// Commands that wait, and those that only leave a request for the end of the interpreter's run:
// a text box, a door, a battle, a map change and an NPC activation need the whole game between
// two ticks, not the middle of a script.

#include <filesystem>
#include <string>
#include <system_error>

#include "data/debug_log.h"
#include "data/general_data.h"
#include "data/numbers.h"
#include "game/game.h"
#include "input/controls.h"
#include "input/keys.h"
#include "interpreter/commands.h"
#include "interpreter/interpreter.h"
#include "interpreter/waits.h"
#include "script/memory.h"
#include "walkabout/map.h"
#include "walkabout/npcs.h"
#include "walkabout/text_box.h"

namespace vellum::script {
namespace {

constexpr int kHeroSlots = 4;

bool walker_moving(const game::Game& game, std::int64_t w) {
    const auto& walker = game.walkabout.walkers[static_cast<std::size_t>(w)];
    return walker.xgo != 0 || walker.ygo != 0;
}

bool npc_moving(game::Game& game, int i) {
    return walkabout::npc_field(game.map, walkabout::kNpcXgo, i) != 0 ||
           walkabout::npc_field(game.map, walkabout::kNpcYgo, i) != 0;
}

bool camera_moving(const game::Game& game) {
    const int mode = game.general_data[data::kGenCameraMode];
    return mode == 2 || mode == 3;
}

bool everything_still(game::Game& game) {
    for (int w = 0; w < kHeroSlots; ++w) {
        if (walker_moving(game, w)) return false;
    }
    if (data::suspended(game.general_data, data::kSuspendNpcMoves)) {
        for (int i = 0; i < walkabout::kNpcInstances; ++i) {
            if (npc_moving(game, i)) return false;
        }
    }
    return !camera_moving(game);
}

bool key_wait_met(game::Game& game, std::int32_t control) {
    if (control >= 0 && control <= input::kControlMenu) {
        return game.controls[static_cast<std::size_t>(control)] > 1;
    }
    auto& m = game.script;
    bool found = false;
    for (int c = 0; c <= input::kControlMenu; ++c) {
        if (game.controls[static_cast<std::size_t>(c)] > 1) {
            m.script_value = input::kKeyBindings[static_cast<std::size_t>(c)];
            found = true;
        }
    }
    for (int code = 1; code <= 127; ++code) {
        if (input::key_value(game.keyboard, code) > 1) {
            m.script_value = code;
            found = true;
        }
    }
    return found;
}

bool script_file_exists(const game::Game& game, std::int64_t id) {
    if (id <= 0) return false;
    std::error_code error;
    return std::filesystem::is_regular_file(game.working_directory / (std::to_string(id) + ".ksx"),
                                            error);
}

void run_script_command(game::Game& game) {
    auto& m = game.script;
    const int caller = m.script_top;
    const std::int32_t id = m.args[0];
    if (!script_file_exists(game, id)) {
        m.script_value = -1;
        return;
    }
    const std::int32_t count = m.slots[static_cast<std::size_t>(caller)].arg_count;
    // The values are copied first: loading may show an error box, never a script, but the
    // arguments belong to this statement alone.
    const auto values = m.args;
    if (load_script(game, id, caller + 1, false, "indirect") != kLoadStarted) return;
    for (std::int32_t j = 1; j < count && j < kCommandArgCount; ++j) {
        set_script_arg(m, j - 1, values[static_cast<std::size_t>(j)]);
    }
}

void not_yet(std::string_view what) {
    data::debug_log(std::string(what) + " is not part of this player yet");
}

}  // namespace

int npc_reference(game::Game& game, std::int64_t reference) {
    if (reference >= -walkabout::kNpcInstances && reference <= -1) {
        return static_cast<int>(-reference - 1);
    }
    if (reference >= 0 && reference < walkabout::kNpcDefinitions) {
        for (int i = 0; i < walkabout::kNpcInstances; ++i) {
            if (walkabout::npc_field(game.map, walkabout::kNpcId, i) == reference + 1) return i;
        }
    }
    return -1;
}

bool wait_met(game::Game& game) {
    auto& m = game.script;
    auto& slot = m.slots[static_cast<std::size_t>(m.script_top)];
    switch (slot.value) {
        case 1:
            return --slot.wait_arg < 1;
        case 2:
            return everything_still(game);
        case 3:
            if (slot.wait_arg < 0 || slot.wait_arg >= kHeroSlots) {
                script_error(game,
                             "waiting for nonexistant hero" + data::number_text(slot.wait_arg));
                return true;
            }
            return !walker_moving(game, slot.wait_arg);
        case 4: {
            const int i = npc_reference(game, slot.wait_arg);
            return i < 0 || !npc_moving(game, i);
        }
        case kWaitForKey:
            return key_wait_met(game, slot.wait_arg);
        case 42:
            return !camera_moving(game);
        case 59:
            return game.walkabout.text_box_phase == 0 ||
                   data::suspended(game.general_data, data::kSuspendBoxClose);
        case 15:
        case 16:
        case 35:
        case 61:
            return true;
        case 73:
            return false;
        default:
            script_error(game, "illegal wait substate" + data::number_text(slot.value));
            return true;
    }
}

bool run_flow_command(game::Game& game, std::int32_t number) {
    auto& m = game.script;
    const auto a = [&](int i) { return m.args[static_cast<std::size_t>(i)]; };
    switch (number) {
        case 1:
            if (a(0) > 0) set_wait(m);
            return true;
        case 2:
        case 42:
        case kWaitForKey:
            set_wait(m);
            return true;
        case 3:
            if (a(0) >= 0 && a(0) < kHeroSlots) set_wait(m);
            return true;
        case 4:
            if (a(0) >= -walkabout::kNpcInstances && a(0) <= walkabout::kNpcDefinitions - 1) {
                set_wait(m);
            }
            return true;
        case 59:
            if (!data::suspended(game.general_data, data::kSuspendBoxClose)) set_wait(m);
            return true;
        case 11:
            if (a(0) > 0) m.box_request = a(0);
            return true;
        case 15:
            m.door_request = a(0) + 1;
            set_wait(m);
            return true;
        case 16:
            // A negative number names no formation either.
            if (a(0) >= 0 && a(0) <= game.general_data[data::kGenHighestFormation]) {
                m.battle_request = a(0) + 1;
                set_wait(m);
            } else {
                m.script_value = -1;
            }
            return true;
        case 35: {
            const int i = npc_reference(game, a(0));
            if (i < 0) return true;
            m.npc_request = i + 1;
            set_wait(m);
            return true;
        }
        case 61: {
            game.map.current = static_cast<int>(
                data::clamp(std::int64_t{a(0)}, 0, game.general_data[data::kGenHighestMap]));
            for (int e = 0; e < kHeroSlots; ++e) {
                auto& entry = game.walkabout.trail[static_cast<std::size_t>(e)];
                entry.x = a(1) * walkabout::kTileSize;
                entry.y = a(2) * walkabout::kTileSize;
            }
            m.map_request = 1;
            set_wait(m);
            return true;
        }
        case 73:
            game.walkabout.quit_requested = 1;
            set_wait(m);
            return true;
        case 86:
            if (game.walkabout.text_box_phase != 0) walkabout::close_text_box(game);
            return true;
        case 34:
            not_yet("Leaving a vehicle (script command 34)");
            return true;
        case 176:
            run_script_command(game);
            return true;
        case 174:
            not_yet("Loading a saved game (script command 174)");
            return true;
        default:
            return false;
    }
}

void run_box_request(game::Game& game) {
    const int box = game.script.box_request;
    game.script.box_request = 0;
    walkabout::show_text_box(game, box);
}

void run_door_request(game::Game& game) {
    const int door = game.script.door_request - 1;
    game.script.door_request = 0;
    not_yet("Door " + std::to_string(door) + ", asked for by a script,");
}

void run_battle_request(game::Game& game) {
    const int formation = game.script.battle_request - 1;
    game.script.battle_request = 0;
    not_yet("The battle with formation " + std::to_string(formation) + ", asked for by a script,");
}

void run_map_request(game::Game& game) {
    game.script.map_request = 0;
    game.map.after_battle = false;
    walkabout::prepare_map(game);
    game.walkabout.battle_countdown = static_cast<int>(data::random_spread(game.random, 100, 60));
}

void run_npc_request(game::Game& game) {
    const int i = game.script.npc_request - 1;
    game.script.npc_request = 0;
    auto& s = game.walkabout;
    s.activation_mode = walkabout::kByScript;
    s.talking_npc = i;
    walkabout::activate_npc(game);
}

}  // namespace vellum::script
