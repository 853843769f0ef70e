#pragma once
// What a waiting script waits for, and the requests scripts leave for the end of the
// interpreter's run, which need the whole game between two ticks.

#include <cstdint>

#include "script/triggers.h"

namespace vellum::game {
struct Game;
}

namespace vellum::interpreter {

// Tests the top script's wait; true when it is over. Counts down a wait for ticks.
bool wait_met(game::Game& game);

void run_box_request(game::Game& game);
void run_door_request(game::Game& game);
void run_battle_request(game::Game& game);
void run_map_request(game::Game& game);
void run_npc_request(game::Game& game);

// An NPC reference of the commands: -300..-1 an instance, 0..35 the first instance of that
// definition. The instance, or -1 when it names none.
int npc_reference(game::Game& game, std::int64_t reference);

}  // namespace vellum::interpreter
