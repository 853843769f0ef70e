#pragma once
// What a won battle pays: the gold, experience and items each defeated enemy adds to the pools,
// the payment with its level-ups and new spells, and the screens that report them.

#include "game/battle_state.h"

namespace vellum::game {
struct Game;
}

namespace vellum::battle {

// An enemy found dead for the first time while its formation slot still names it: its gold and
// experience into the pools, and at most one of its two drops into the found items.
void add_enemy_rewards(game::Game& game, BattleState& b, int c);
// One more of the item (an id 0..254) among the found items; lost when all entries hold others.
void add_found_item(BattleState& b, int item);

// The victory song, the gold into the party, the experience shared among the living heroes with
// the levels it pays for, their growth and new spells; then the first reward screen.
void pay_rewards(game::Game& game, BattleState& b);

// One tick of the reward screens (victory 1..4), drawn on the draw page; victory becomes -1
// when the last has been seen.
void reward_screen_step(game::Game& game, BattleState& b);

}  // namespace vellum::battle
