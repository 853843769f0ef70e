#pragma once
// Vehicles: boarding, riding with their own speed and passability, and leaving.

namespace vellum::game {
struct Game;
}

namespace vellum::walkabout {

// The vehicle tick, for a party that rides one. No vehicle can be boarded in this player yet,
// so there is never one to move.
void vehicle_step(game::Game& game);

// A script's order to leave the vehicle. No vehicle can be boarded yet: one debug-log line.
void leave_vehicle_from_script(game::Game& game);

}  // namespace vellum::walkabout
