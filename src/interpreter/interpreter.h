#pragma once
// The interpreter: steps the script on top of the chain until it waits or ends, once a tick,
// then carries out what the scripts asked for between ticks.

#include "game/script_machine.h"

namespace vellum::game {
struct Game;
}

namespace vellum::interpreter {

void run_scripts(game::Game& game);
// For commands that wait: wait_arg = argument 0; the command number selects the condition.
void set_wait(script::Machine& machine);

}  // namespace vellum::interpreter
