#pragma once
// The battle's tick: ready meters by speed, statuses, the hero menus and target choice, enemy
// turns, running away, and the end of the battle.

#include "game/battle_state.h"

namespace vellum::game {
struct Game;
}

namespace vellum::battle {

// One whole tick of the battle loop, clock and keys included.
void battle_tick(game::Game& game, BattleState& b);

// The tick's own work between reading the controls and showing the page: what a benchmark
// measures and a fuzzer drives.
void battle_step(game::Game& game, BattleState& b);

// Meters, delays, poison and regeneration, and the once-a-second recovery from stun and mute.
void meter_step(game::Game& game, BattleState& b);

// The flee step, run every tick after the flee count was counted.
void flee_step(game::Game& game, BattleState& b);

// The menus of the hero whose menu is open.
void hero_menu_step(game::Game& game, BattleState& b);

}  // namespace vellum::battle
