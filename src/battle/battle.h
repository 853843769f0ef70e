#pragma once
// Battles: setting up a formation, the turns, and what the party takes away.

namespace vellum::game {
struct Game;
}

namespace vellum::battle {

// A text box's battle action. Battles are not part of this player yet: one debug-log line.
void fight_from_box(game::Game& game, int formation, int box);

}  // namespace vellum::battle
