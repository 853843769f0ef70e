#pragma once
// Game events that start a plot script: an NPC spoken to, a text box closing, a map entered...

#include <cstdint>
#include <string_view>

#include "game/script_machine.h"

namespace vellum::game {
struct Game;
}

namespace vellum::script {

// The command that waits for a key, as a waiting slot records it.
inline constexpr std::int32_t kWaitForKey = 9;

// Whether the running script waits for a key (the on-key event leaves the key to it).
bool waiting_for_key(const Machine& machine);

enum StartResult : int { kScriptFailed = 0, kScriptStarted = 1, kScriptAlreadyOnTop = 2 };

// Starts the script on top of whatever runs; it executes from the next run of the scripts. The
// trigger name only appears in the message when the script cannot be loaded. On
// kScriptStarted the caller passes the event's arguments with set_script_arg.
int start_event_script(game::Game& game, int script, std::string_view trigger);

// Once a tick before the scripts run: a control or key pressed on this tick starts the map's
// on-key script, unless the running script is waiting for that very key.
void check_on_key(game::Game& game, int script);

}  // namespace vellum::script
