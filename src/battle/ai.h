#pragma once
// How an enemy acts: one of five attacks from the set that fits its plight (normal, desperate,
// alone), its targets chosen automatically, and the lone enemy's call for help.

#include "game/battle_state.h"

namespace vellum::game {
struct Game;
}

namespace vellum::battle {

// The set an enemy chooses from: 0 normal, 1 desperate (HP below a fifth), 2 alone; an empty
// set falls back as the enemy's turn does.
int attack_set_for(const BattleState& b, int c);

// The turn of b.enemy_turn.
void enemy_turn(game::Game& game, BattleState& b);

}  // namespace vellum::battle
