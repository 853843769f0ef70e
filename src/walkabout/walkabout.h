#pragma once
// Map mode: the tick loop the party walks in, one frame of the map, the camera, tile
// animation, the play-time clock, the mini-map and the debug keys.

namespace vellum::app {
struct Game;
}

namespace vellum::walkabout {

// Returns when the party has been defeated or the player quit.
void run_walkabout(app::Game& game);
// One tick, steps 1 to 20; false when the loop must end (after the frame was drawn).
bool walkabout_tick(app::Game& game);

void display_walkabout(app::Game& game);
void update_camera(app::Game& game);
void step_tile_animation(app::Game& game);
void advance_play_time(app::Game& game);
void show_minimap(app::Game& game);
void debug_keys(app::Game& game);

}  // namespace vellum::walkabout
