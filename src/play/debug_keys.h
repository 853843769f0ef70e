#pragma once
// The author's keys while walking: the mini-map, the tag display, the data viewers, the script
// display, the camera keys, walking through walls and the tick speed.

namespace vellum::game {
struct Game;
}

namespace vellum::play {

void debug_keys(game::Game& game);

}  // namespace vellum::play
