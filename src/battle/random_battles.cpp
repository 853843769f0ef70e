#include "battle/random_battles.h"

namespace vellum::battle {

void random_battle_step(game::Game& /*game*/) {}

}  // namespace vellum::battle
