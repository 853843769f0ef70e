#pragma once
// Battles: setting up a formation, the turns, and what the party takes away.

namespace vellum::game {
struct Game;
}

namespace vellum::battle {

// A text box's battle action. Battles are not part of this player yet: one debug-log line.
void fight_from_box(game::Game& game, int formation, int box);

// A script's fight, carried out between ticks: one debug-log line for now.
void fight_from_script(game::Game& game, int formation);

}  // namespace vellum::battle
