#pragma once
// Random battles: the steps to the next one, the foe map's zones and the formation sets.

namespace vellum::game {
struct Game;
}

namespace vellum::battle {

// Once a tick, after the debug keys and a load, before the game-over rule. Random battles are not
// part of this player yet: no fight comes.
void random_battle_step(game::Game& game);

}  // namespace vellum::battle
