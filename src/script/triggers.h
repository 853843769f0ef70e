#pragma once
// Game events that start a plot script: an NPC spoken to, a text box closing, a map entered...

#include <string_view>

namespace vellum::app {
struct Game;
}

namespace vellum::script {

enum StartResult : int { kScriptFailed = 0, kScriptStarted = 1, kScriptAlreadyOnTop = 2 };

// Starts the script on top of whatever runs; it executes from the next run of the scripts. The
// trigger name only appears in the message when the script cannot be loaded. On
// kScriptStarted the caller passes the event's arguments with set_script_arg.
int start_event_script(app::Game& game, int script, std::string_view trigger);

// Once a tick before the scripts run: a control or key pressed on this tick starts the map's
// on-key script, unless the running script is waiting for that very key.
void check_on_key(app::Game& game, int script);

}  // namespace vellum::script
