#pragma once
// The interpreter: steps the script on top of the chain until it waits or ends, once a tick,
// then carries out what the scripts asked for between ticks.

#include "script/machine.h"

namespace vellum::app {
struct Game;
}

namespace vellum::script {

void run_scripts(app::Game& game);
void end_all_scripts(Machine& machine);
// For commands that wait: wait_arg = argument 0; the command number selects the condition.
void set_wait(Machine& machine);
// Whether the running script waits for a key (the on-key event leaves the key to it).
bool waiting_for_key(const Machine& machine);
void draw_script_display(app::Game& game, int page);

}  // namespace vellum::script
