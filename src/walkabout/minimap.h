#pragma once
// The mini-map: the whole map at one pixel a tile, until a key closes it.

namespace vellum::game {
struct Game;
}

namespace vellum::walkabout {

void show_minimap(game::Game& game);

}  // namespace vellum::walkabout
