#pragma once
// Vehicles: NPCs the party boards (walking up to them and rising), rides with their own speed,
// passability and buttons, and leaves (landing, a check of the ground and perhaps a walk off).
// The ridden vehicle's words are game.vehicle (game/vehicle_state.h).

#include <cstdint>

namespace vellum::game {
struct Game;
}

namespace vellum::walkabout {

// Animation bits of the vehicle's state word.
enum VehicleAnimation : int {
    kVehApproach = 1 << 0,
    kVehRise = 1 << 1,
    kVehLand = 1 << 2,
    kVehCheckSpot = 1 << 3,
    kVehFinish = 1 << 4,
    kVehWalkOff = 1 << 5,
};

// A tile test (data::TileTest) on a passability byte; an unknown code gives the fallback.
bool tile_test(std::int64_t code, int pass, bool fallback);

// From activating NPC npc whose definition names the vehicle record: the party starts walking
// up to it when the leader's tile passes the record's boarding test. True when it did.
bool board_vehicle(game::Game& game, std::int64_t record, int npc);

// The vehicle's animation and buttons for one tick; 0 when nothing follows, below 0 a script
// to start (its negated number), 1 the main menu, 2 and above a text box (the value - 1).
int vehicle_tick(game::Game& game);

// The vehicle tick of the walkabout tick, for a party that rides: starts the script or shows
// the box its result asks for. True when the result asks for the main menu, which the caller
// opens.
bool vehicle_step(game::Game& game);

// Off the vehicle at once, as on entering another map: its dismount action, the tag, the
// leader's speed, the trail and the countdown.
void leave_vehicle_now(game::Game& game);

// A script's order to leave the vehicle: the same as entering another map.
void leave_vehicle_from_script(game::Game& game);

// A map entered through a door that led back to it keeps the ride: the party is up at the
// vehicle's height and the leader at its speed.
void keep_riding_on_same_map(game::Game& game);

// What the rest of the walkabout asks of the ride.
bool riding(const game::Game& game);
// The party is boarding or leaving: walls and NPCs do not stop it, no one walks by the keys.
bool vehicle_animating(const game::Game& game);
// Instance i is the ridden vehicle's NPC.
bool is_vehicle_npc(const game::Game& game, int i);
// The vehicle's NPC sits under the leader (not while the party walks to it or off it).
bool vehicle_npc_follows_leader(const game::Game& game);
// The heroes are drawn (they are not inside the vehicle), and whether only the leader is.
bool heroes_shown(const game::Game& game);
bool only_leader_shown(const game::Game& game);
// The vehicle's NPC is drawn with a shadow under it while lifted.
bool vehicle_shadow(const game::Game& game);
// Walls and NPCs are not tested for a walker standing on the tile (pass-walls bit, or the
// override test passes there).
bool vehicle_ignores_collisions(const game::Game& game, std::int64_t tile_x, std::int64_t tile_y);
// A move onto the tile is refused by the vehicle's blocked-by test.
bool vehicle_refuses(const game::Game& game, std::int64_t tile_x, std::int64_t tile_y);
// Step-on NPCs work while riding (never the vehicle's own).
bool step_on_npcs_work(const game::Game& game, int i);

}  // namespace vellum::walkabout
