#pragma once
// The camera: which part of the map a frame shows, following a hero or an NPC, gliding, panning
// or held still, and kept within a map that does not wrap.

#include <cstdint>

namespace vellum::game {
struct Game;
}

namespace vellum::walkabout {

// The camera's modes, as general data word 45 keeps them; words 46 to 49 are their arguments.
enum CameraMode : int {
    kCameraStill = -1,
    kCameraFollowHero = 0,  // trail entry
    kCameraFollowNpc = 1,   // NPC instance
    kCameraPan = 2,         // direction, ticks left, pixels a tick
    kCameraGlide = 3,       // target x, target y, speed x, speed y
};

// Once a tick, after the party's move: where the frame looks, by the camera's mode.
void update_camera(game::Game& game);

// Changing the mode sets as many argument words as the mode reads; the others keep their values.
void follow_trail_entry(game::Game& game, std::int64_t entry);
void follow_npc(game::Game& game, std::int64_t instance);
void start_camera_pan(game::Game& game, std::int64_t direction, std::int64_t ticks,
                      std::int64_t speed);
void start_camera_glide(game::Game& game, std::int64_t x, std::int64_t y, std::int64_t speed);
// The camera stops following anyone and looks at (x, y), the map's top-left pixel on screen.
void hold_camera_at(game::Game& game, int x, int y);

}  // namespace vellum::walkabout
