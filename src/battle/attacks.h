#pragma once
// Resolving attacks: one strike on one target with its hit roll, damage, elements and caps, the
// consequences that follow it (tags, theft, costs, escape, spawning), chained attacks, and the
// automatic choice of targets.

#include <cstdint>

#include "data/records.h"
#include "game/battle_state.h"

namespace vellum::game {
struct Game;
}

namespace vellum::battle {

// cost - floor(cost / (100 / focus)): focus is held to 0..100 and the result is never below 0,
// so that casting never gives MP back nor divides by zero.
std::int64_t spend_focus_cost(std::int64_t cost, std::int64_t focus);

// One strike of the playing attack (b.attack) by b.attacker on t, with everything that follows
// it. True when it hit.
bool strike(game::Game& game, BattleState& b, int t);

// The attack's targets for c, chosen automatically: one or all by the target setting.
void choose_one_target(game::Game& game, BattleState& b, int c, data::ConstWordSpan attack);
void choose_all_targets(game::Game& game, BattleState& b, int c, data::ConstWordSpan attack);
// All when the setting is 1, or 2 with a chance of 33 in 100; otherwise one.
void choose_targets(game::Game& game, BattleState& b, int c, data::ConstWordSpan attack);
// The same for attack id `attack`, read from the game.
void choose_targets_for(game::Game& game, BattleState& b, int c, int attack);

// When an attack's animation has ended: the chained attack, at once or queued.
void chain_attack(game::Game& game, BattleState& b);

// Whether c may be chosen by side `chooser` (a hero or an enemy) for the attack.
bool allowed_target(const BattleState& b, int chooser, int c, data::ConstWordSpan attack);

}  // namespace vellum::battle
