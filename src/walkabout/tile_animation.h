#pragma once
// The tile set's two animation patterns, stepped once a tick.

namespace vellum::game {
struct Game;
}

namespace vellum::walkabout {

struct MapState;

// What pattern p (0 or 1) adds to its tiles now: its base offset and how far it has moved.
int tile_animation_offset(const MapState& map, int pattern);

void step_tile_animation(game::Game& game);

}  // namespace vellum::walkabout
