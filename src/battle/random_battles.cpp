#include "battle/random_battles.h"

#include "data/numbers.h"
#include "game/game.h"

namespace vellum::battle {

void random_battle_step(game::Game& /*game*/) {}

void reset_battle_countdown(game::Game& game) {
    game.walkabout.battle_countdown = static_cast<int>(data::random_spread(game.random, 100, 60));
}

}  // namespace vellum::battle
