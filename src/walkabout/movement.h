#pragma once
// The party on the map: the leader and up to three followers who tread in its footsteps, a
// whole tile per step, walls and NPCs in the way, harm tiles, the map's edges and arrival.

#include <cstdint>

#include "walkabout/map.h"

namespace vellum::game {
struct Game;
}

namespace vellum::walkabout {

struct State;

// All 16 trail entries at the tile (general-data words 102, 103) facing south; every walker at
// speed 4 with no move pending.
void place_at_start(game::Game& game);
// Every entry takes entry 0's position and facing, at elevation 0.
void reset_trail(State& state);
// Footsteps first..last (clamped to the trail) onto the pixel (x, y), keeping their facing.
void place_footsteps(State& state, int first, int last, std::int64_t x, std::int64_t y);
// The footsteps between the four walkers, a quarter of the way each.
void rebuild_trail(State& state);

// A one-tile move in the direction: north ygo 20, south -20, west xgo 20, east -20; another
// direction sets nothing.
void set_tile_move(int direction, std::int32_t& xgo, std::int32_t& ygo);
// The same for a distance in pixels, held within what a move keeps; false (nothing set) for a
// direction other than 0..3.
bool set_move(std::int64_t direction, std::int64_t distance, std::int32_t& xgo, std::int32_t& ygo);
void start_step(State& state, int direction);
void movement_step(game::Game& game);

struct Point {
    std::int64_t x;
    std::int64_t y;
};

// A pending move (xgo or ygo) at a nonzero multiple of a tile is about to begin a step: walls
// and figures in the way are judged then, and only then.
inline bool at_step_start(std::int64_t v) {
    return v != 0 && v % kTileSize == 0;
}
// The tile a figure will stand on once its pending move is done (a move is at most a tile).
Point destination_tile(std::int64_t x, std::int64_t y, std::int64_t xgo, std::int64_t ygo);
// The point moved by distance in dir; wrapped once into 0..limit - 1 unless the map crops.
Point step_ahead(const game::Game& game, std::int64_t x, std::int64_t y, int dir,
                 std::int64_t distance, std::int64_t limit_x, std::int64_t limit_y);

// The walkabout pictures and palettes of the walkers into sprite slots 0 to 3; an empty
// walker's rows are cleared.
void load_walker_sprites(game::Game& game);
void draw_heroes(game::Game& game);

// Walker w's party slot: the w-th occupied one among slots 0..3, or -1.
int walker_slot(const game::Game& game, int w);

}  // namespace vellum::walkabout
