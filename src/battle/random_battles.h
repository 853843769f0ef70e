#pragma once
// Random battles: the steps to the next one, the foe map's zones and the formation sets.

#include <optional>

#include "battle/setup.h"

namespace vellum::game {
struct Game;
}

namespace vellum::battle {

// The formation set (1..100) the party meets foes from, given the foe-map byte under the
// leader: a ridden vehicle with its own set overrides it. 0: no random battles here. A byte or
// a vehicle's set beyond the 100 sets is no zone.
int encounter_zone(const game::Game& game, int tile_zone);

// One step on a tile of the zone: the countdown drops by the set's frequency, never below 0.
void battle_step(game::Game& game, int tile_zone);

// The next formation of set zone (1..100), moving the slot cursor on by a random number of
// filled slots; -1 when the set has no formation to give.
int choose_formation(game::Game& game, int zone);

// Once a tick, after the debug keys and a load, before the game-over rule: with the countdown
// run out on a zone, the map's stand-in script starts, or the fight is fought and its outcome
// returned for the walkabout to come back to the map with.
std::optional<Outcome> random_battle_step(game::Game& game, int tile_zone);

// A new count of steps before the next random battle is tried, 100 give or take 60: for a new
// game, a new map and a scene that held battles off.
void reset_battle_countdown(game::Game& game);

}  // namespace vellum::battle
