#pragma once
// What a waiting script waits for, and the requests scripts leave for the end of the
// interpreter's run, which need the whole game between two ticks.

#include <cstdint>

namespace vellum::app {
struct Game;
}

namespace vellum::script {

inline constexpr std::int32_t kWaitForKey = 9;

// Tests the top script's wait; true when it is over. Counts down a wait for ticks.
bool wait_met(app::Game& game);

void run_box_request(app::Game& game);
void run_door_request(app::Game& game);
void run_battle_request(app::Game& game);
void run_map_request(app::Game& game);
void run_npc_request(app::Game& game);

// An NPC reference of the commands: -300..-1 an instance, 0..35 the first instance of that
// definition. The instance, or -1 when it names none.
int npc_reference(app::Game& game, std::int64_t reference);

}  // namespace vellum::script
