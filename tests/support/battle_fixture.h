#pragma once
// Small games to fight in: two heroes with fixed stats, a few attacks, enemies and formations,
// and a battle begun on them in the test's own process, whose ticks the test steps.

#include <memory>
#include <vector>

#include "battle/setup.h"
#include "builder/game_source.h"
#include "game/battle_state.h"
#include "support/loaded_game.h"

namespace vellum::test {

// Heroes: "Ann" (hero 0: hp 100, every other stat 10 but speed 20) and "Bo" (hero 1: speed 5).
// Attacks: 0 "Hit" (opponents, one, normal, attack, never misses, no variation, one fixed hit).
// Enemies: 0 "Rat" (hp 30, stats 10, speed 10, attack 0 in its normal set). Formations: 0 one
// rat at 40,60; 1 two rats.
builder::GameSource battle_game();

// A started game with both heroes in the party and the command stack made.
struct BattleGame : StartedGame {
    explicit BattleGame(const builder::GameSource& source = battle_game(),
                        std::vector<platform::TimelineEvent> events = {});
    std::unique_ptr<battle::BattleState> state = std::make_unique<battle::BattleState>();
    battle::BattleState& b = *state;
    // Begins the battle (its fades and setup) without running a tick.
    void begin(int formation);
    // Ticks of the battle's own work, without the clock and the keys.
    void steps(int n);
};

}  // namespace vellum::test
