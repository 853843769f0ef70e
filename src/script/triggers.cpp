/*
 * Turns game events into running scripts. check_on_key looks for any control or key that reads
 * non-zero and passes its script to start_event_script, which loads it into the slot above the
 * running one.
 */
#include "script/triggers.h"

#include "game/game.h"
#include "input/controls.h"
#include "input/keys.h"
#include "script/memory.h"

namespace vellum::script {

bool waiting_for_key(const Machine& machine) {
    // With no script running there is no slot to look at, and the index below would be negative.
    if (machine.script_top < 0) return false;
    const auto& slot = machine.slots[static_cast<std::size_t>(machine.script_top)];
    return slot.state == kWaiting && slot.value == kWaitForKey;
}

int start_event_script(game::Game& game, int script, std::string_view trigger) {
    if (script <= 0) return kScriptFailed;
    return load_script(game, script, game.script.script_top + 1, true, trigger);
}

void check_on_key(game::Game& game, int script) {
    if (script == 0) return;
    bool pressed = false;
    for (int c = 0; c <= input::kControlMenu && !pressed; ++c) {
        pressed = game.controls[static_cast<std::size_t>(c)] != 0;
    }
    for (int code = 1; code <= 127 && !pressed; ++code) {
        pressed = input::key_value(game.keyboard, code) != 0;
    }
    // A waiting script keeps the key for itself.
    if (!pressed || waiting_for_key(game.script)) return;
    start_event_script(game, script, "on-key");
}

}  // namespace vellum::script
