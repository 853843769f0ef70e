#pragma once
// Random battles: the steps to the next one, the foe map's zones and the formation sets.

namespace vellum::game {
struct Game;
}

namespace vellum::battle {

// Once a tick, after the debug keys and a load, before the game-over rule. Random battles are not
// part of this player yet: no fight comes.
void random_battle_step(game::Game& game);

// A new count of steps before the next random battle is tried, 100 give or take 60: for a new
// game, a new map and a scene that held battles off.
void reset_battle_countdown(game::Game& game);

}  // namespace vellum::battle
