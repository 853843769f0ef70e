#pragma once
// Battles: where the text box and the scripts start a fight.

#include "battle/setup.h"

namespace vellum::game {
struct Game;
}

namespace vellum::battle {

// A text box's battle action: the fight, whose outcome the walkabout then returns to the map
// with.
Outcome fight_from_box(game::Game& game, int formation, int box);

// A script's fight, carried out between ticks. The result also becomes the script's value.
Outcome fight_from_script(game::Game& game, int formation);

}  // namespace vellum::battle
