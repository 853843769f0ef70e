// Commands that wait, and those that only leave a request for the end of the interpreter's run:
// a text box, a door, a battle, a map change and an NPC activation need the whole game between
// two ticks, not the middle of a script.

#include <filesystem>
#include <string>
#include <system_error>

#include "battle/battle.h"
#include "battle/random_battles.h"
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
#include "walkabout/doors.h"
#include "walkabout/map.h"
#include "walkabout/movement.h"
#include "walkabout/npcs.h"
#include "walkabout/text_box.h"
#include "walkabout/vehicles.h"

namespace vellum::interpreter {

// The interpreter is the script machine's upper half: its types and operations are this
// file's vocabulary.
using namespace script;
namespace {

// Bounds the walker index in the waits below: wait_for_hero refuses other slots before waiting,
// and wait_met checks again before it reads a walker.
constexpr int kHeroSlots = 4;

// The commands that leave a script waiting, which the wait knows again by their number (the
// statement's value). wait_for_key's is in waits.h: the interpreter asks for it too.
enum Waiting : std::int32_t {
    // These values serve both as row numbers in kRows and as cases in wait_met, so the two cannot
    // drift apart.
    kWaitTicks = 1,
    kWaitForAll = 2,
    kWaitForHero = 3,
    kWaitForNpc = 4,
    kUseDoor = 15,
    kFight = 16,
    kActivateNpc = 35,
    kWaitForCamera = 42,
    kWaitForTextBox = 59,
    kTeleport = 61,
    kGameOver = 73,
};

// A walker counts as moving while either axis has distance left to go. The slot is not checked
// here, so callers pass 0 to 3.
bool walker_moving(const game::Game& game, std::int64_t w) {
    const auto& walker = game.walkabout.walkers[static_cast<std::size_t>(w)];
    return walker.xgo != 0 || walker.ygo != 0;
}

bool npc_moving(game::Game& game, int i) {
    return walkabout::npc_field(game.map, walkabout::kNpcXgo, i) != 0 ||
           walkabout::npc_field(game.map, walkabout::kNpcYgo, i) != 0;
}

// Only modes 2 and 3 count as motion; in any other mode wait_for_camera is met at its first test.
bool camera_moving(const game::Game& game) {
    const int mode = game.general_data[data::kGenCameraMode];
    return mode == 2 || mode == 3;
}

bool everything_still(game::Game& game) {
    for (int w = 0; w < kHeroSlots; ++w) {
        if (walker_moving(game, w)) return false;
    }
    // NPCs are looked at only while their own moves are suspended. Otherwise their steps are
    // ignored, and wait_for_all can end with an NPC halfway between tiles.
    if (data::suspended(game.general_data, data::kSuspendNpcMoves)) {
        for (int i = 0; i < walkabout::kNpcInstances; ++i) {
            if (npc_moving(game, i)) return false;
        }
    }
    return !camera_moving(game);
}

// A control from 0 to kControlMenu is tested alone and leaves script_value untouched. Any other
// number, such as -1, waits for whatever comes first and reports it in script_value.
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
    // Runs after the controls, so a raw key code replaces a control's binding, and the highest
    // code wins: with 30 and 57 both down the script gets 57.
    for (int code = 1; code <= 127; ++code) {
        if (input::key_value(game.keyboard, code) > 1) {
            m.script_value = code;
            found = true;
        }
    }
    return found;
}

// Script 12 is looked for as 12.ksx in the working directory. The error_code form makes a failed
// lookup count as no file instead of throwing.
bool script_file_exists(const game::Game& game, std::int64_t id) {
    if (id <= 0) return false;
    std::error_code error;
    return std::filesystem::is_regular_file(game.working_directory / (std::to_string(id) + ".ksx"),
                                            error);
}

// Starts the script named by the first argument and hands it the remaining ones. A missing file
// gives -1 in script_value, and the calling script goes on.
void run_script_command(game::Game& game) {
    auto& m = game.script;
    const int caller = m.script_top;
    const std::int32_t id = m.args[0];
    if (!script_file_exists(game, id)) {
        m.script_value = -1;
        return;
    }
    // Taken from the caller's own slot, before load_script is given the slot above it.
    const std::int32_t count = m.slots[static_cast<std::size_t>(caller)].arg_count;
    // The values are copied first: loading may show an error box, never a script, but the
    // arguments belong to this statement alone.
    const auto values = m.args;
    if (load_script(game, id, caller + 1, false, "indirect") != kLoadStarted) return;
    // Arguments move down by one because the first was the script's id: run_script(12, 5, 7) has a
    // count of 3, so 5 becomes argument 0 and 7 becomes argument 1.
    for (std::int32_t j = 1; j < count && j < kMaxCommandArgs; ++j) {
        set_script_arg(m, j - 1, values[static_cast<std::size_t>(j)]);
    }
}

}  // namespace

// Turns a script's NPC number into an instance index, or -1 when it names none. Negative numbers
// name an instance directly, so -1 is instance 0 and -5 is instance 4, with no check that the
// instance is in use. Zero and up name a definition and give the first instance of it on the map.
int npc_reference(game::Game& game, std::int64_t reference) {
    if (reference >= -walkabout::kNpcInstances && reference <= -1) {
        return static_cast<int>(-reference - 1);
    }
    if (reference >= 0 && reference < walkabout::kNpcDefinitions) {
        for (int i = 0; i < walkabout::kNpcInstances; ++i) {
            // The stored id is the definition's number plus one, so definition 0 is looked for as
            // 1 and a stored 0 never matches.
            if (walkabout::npc_field(game.map, walkabout::kNpcId, i) == reference + 1) return i;
        }
    }
    return -1;
}

// Tests the wait of the script on top of the stack; true lets it go on. The slot's value says
// which command is waiting, and wait_arg what it waits for.
bool wait_met(game::Game& game) {
    auto& m = game.script;
    auto& slot = m.slots[static_cast<std::size_t>(m.script_top)];
    switch (slot.value) {
        case kWaitTicks:
            // The test itself counts down, so it must run just once a tick: a wait of 3 goes to 2,
            // 1, then 0 and is met at the third test.
            return --slot.wait_arg < 1;
        case kWaitForAll:
            return everything_still(game);
        case kWaitForHero:
            // Checked before the slot is used as an index. The wait then ends with an error
            // message, rather than holding the script for a hero that cannot stop.
            if (slot.wait_arg < 0 || slot.wait_arg >= kHeroSlots) {
                script_error(game,
                             "waiting for nonexistant hero" + data::number_text(slot.wait_arg));
                return true;
            }
            return !walker_moving(game, slot.wait_arg);
        case kWaitForNpc: {
            // Looked up afresh at each test. An NPC that has gone counts as still, so its
            // disappearance cannot leave the script waiting.
            const int i = npc_reference(game, slot.wait_arg);
            return i < 0 || !npc_moving(game, i);
        }
        case kWaitForKey:
            return key_wait_met(game, slot.wait_arg);
        case kWaitForCamera:
            return !camera_moving(game);
        case kWaitForTextBox:
            // A box kept from closing would hold the script for good, so the wait ends while
            // kSuspendBoxClose is set.
            return game.walkabout.text_box_phase == 0 ||
                   data::suspended(game.general_data, data::kSuspendBoxClose);
        // These waits only break off the script so that its request can be carried out; there is
        // nothing left to test afterwards.
        case kUseDoor:
        case kFight:
        case kActivateNpc:
        case kTeleport:
            return true;
        case kGameOver:
            // Never met, so no statement after game_over runs.
            return false;
        default:
            script_error(game, "illegal wait substate" + data::number_text(slot.value));
            return true;
    }
}

namespace {

// Zero or fewer ticks must not set a wait, since even a wait that is met at once lasts until its
// first test.
void wait_ticks(game::Game& game) {
    if (game.script.args[0] > 0) set_wait(game.script);
}

// The test of what was waited for comes at every tick, in wait_met.
void wait_here(game::Game& game) {
    set_wait(game.script);
}

void wait_for_hero(game::Game& game) {
    const std::int32_t h = game.script.args[0];
    if (h >= 0 && h < kHeroSlots) set_wait(game.script);
}

// Checks only that the number is in range; whether such an NPC is on the map is left to wait_met.
void wait_for_npc(game::Game& game) {
    const std::int32_t reference = game.script.args[0];
    if (reference >= -walkabout::kNpcInstances && reference <= walkabout::kNpcDefinitions - 1) {
        set_wait(game.script);
    }
}

void wait_for_text_box(game::Game& game) {
    if (!data::suspended(game.general_data, data::kSuspendBoxClose)) set_wait(game.script);
}

// Sets no wait, so the script runs on until it asks for one. A second call before run_box_request
// replaces the first box.
void show_text_box(game::Game& game) {
    auto& m = game.script;
    if (m.args[0] > 0) m.box_request = m.args[0];
}

// Stored as the door's number plus one, so that 0 can mean no request: door 0 becomes 1, and -7
// becomes 0.
void use_door(game::Game& game) {
    auto& m = game.script;
    // Held where + 1 cannot overflow; every number past the last door names none alike, and
    // one below the first asks for nothing.
    m.door_request =
        static_cast<std::int32_t>(data::clamp(std::int64_t{m.args[0]} + 1, 0, data::kDoors + 1));
    set_wait(m);
}

// A formation the game has is stored plus one and the script waits for the battle. Any other sets
// script_value to -1 and the script goes straight on.
void fight(game::Game& game) {
    auto& m = game.script;
    const std::int32_t formation = m.args[0];
    // A negative number names no formation either.
    if (formation >= 0 && formation <= game.general_data[data::kGenHighestFormation]) {
        m.battle_request = formation + 1;
        set_wait(m);
    } else {
        m.script_value = -1;
    }
}

// The reference is turned into an instance now, so the request still means the same NPC when it is
// carried out. With no such NPC there is neither request nor wait.
void activate_npc(game::Game& game) {
    auto& m = game.script;
    const int i = npc_reference(game, m.args[0]);
    if (i < 0) return;
    m.npc_request = i + 1;
    set_wait(m);
}

// Arguments are the map, then the tile across and down. The map number is held to the game's
// range, and the arrival itself is left to run_map_request.
void teleport(game::Game& game) {
    auto& m = game.script;
    const auto& a = m.args;
    walkabout::go_to_map(
        game, static_cast<int>(
                  data::clamp(std::int64_t{a[0]}, 0, game.general_data[data::kGenHighestMap])));
    walkabout::place_footsteps(game.walkabout, 0, kHeroSlots - 1,
                               std::int64_t{a[1]} * walkabout::kTileSize,
                               std::int64_t{a[2]} * walkabout::kTileSize);
    m.map_request = true;
    set_wait(m);
}

// Asks the game to quit, then parks the script on a wait that wait_met never ends.
void game_over(game::Game& game) {
    walkabout::request_quit(game.walkabout);
    set_wait(game.script);
}

void advance_text_box(game::Game& game) {
    if (game.walkabout.text_box_phase != 0) walkabout::close_text_box(game);
}

void leave_vehicle(game::Game& game) {
    walkabout::leave_vehicle_from_script(game);
}

// Commands that wait take their number from a named constant, and the plain numbers belong to
// those that do not. A new waiting command also needs a case in wait_met, or its wait ends in the
// illegal substate error.
constexpr Command kRows[] = {
    {kWaitTicks, "wait", 1, 1, wait_ticks},
    {kWaitForAll, "wait_for_all", 0, 0, wait_here},
    {kWaitForHero, "wait_for_hero", 1, 1, wait_for_hero},
    {kWaitForNpc, "wait_for_npc", 1, 1, wait_for_npc},
    {kWaitForKey, "wait_for_key", 1, 1, wait_here},
    {11, "show_text_box", 1, 1, show_text_box},
    {kUseDoor, "use_door", 1, 1, use_door},
    {kFight, "fight", 1, 1, fight},
    {34, "leave_vehicle", 0, 0, leave_vehicle},
    {kActivateNpc, "activate_npc", 1, 1, activate_npc},
    {kWaitForCamera, "wait_for_camera", 0, 0, wait_here},
    {kWaitForTextBox, "wait_for_text_box", 0, 0, wait_for_text_box},
    {kTeleport, "teleport", 3, 3, teleport},
    {kGameOver, "game_over", 0, 0, game_over},
    {86, "advance_text_box", 0, 0, advance_text_box},
    {176, "run_script", 1, kMaxCommandArgs, run_script_command},
};
static_assert(numbers_rise_and_names_differ(kRows));

}  // namespace

std::span<const Command> flow_commands() {
    return kRows;
}

// The request is cleared before the box is shown, so one made during the call is kept. Box numbers
// start at 1, so nothing is taken off here.
void run_box_request(game::Game& game) {
    const int box = game.script.box_request;
    game.script.box_request = 0;
    walkabout::show_text_box(game, box);
}

// Expects a request to be pending: with door_request at 0 the door would come out as -1.
void run_door_request(game::Game& game) {
    const int door = game.script.door_request - 1;
    game.script.door_request = 0;
    walkabout::use_door_from_script(game, door);
}

// Fights, brings the player back to the map with the outcome, and only then restarts the countdown
// to the next random battle.
void run_battle_request(game::Game& game) {
    const int formation = game.script.battle_request - 1;
    game.script.battle_request = 0;
    const auto outcome = battle::fight_from_script(game, formation);
    walkabout::return_after_battle(game, outcome.result, outcome.fatal);
    battle::reset_battle_countdown(game);
    game.display.palettes.fade_in_pending = 3;
    // Keys held through the fight do not count as new presses afterwards.
    input::poll_keys(game.keyboard, game.platform);
}

// teleport has already chosen the map and placed the footsteps, so only the arrival and a fresh
// battle countdown remain.
void run_map_request(game::Game& game) {
    game.script.map_request = false;
    walkabout::arrive_by_script(game);
    battle::reset_battle_countdown(game);
}

// Takes back off the one that activate_npc added, giving the instance's index.
void run_npc_request(game::Game& game) {
    const int i = game.script.npc_request - 1;
    game.script.npc_request = 0;
    walkabout::activate_npc_by_script(game, i);
}

}  // namespace vellum::interpreter
