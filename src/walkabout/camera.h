#pragma once
// The camera: which part of the map a frame shows, following a hero or an NPC, gliding, panning
// or held still, and kept within a map that does not wrap.

namespace vellum::game {
struct Game;
}

namespace vellum::walkabout {

void update_camera(game::Game& game);

}  // namespace vellum::walkabout
