#include "walkabout/camera.h"

#include <cstdint>
#include <cstdlib>

#include "game/game.h"
#include "walkabout/map.h"

namespace vellum::walkabout {
namespace {

// The far bound first and then 0: on a map smaller than the screen the camera rests at the
// map's top-left corner instead of jumping between 0 and the (negative) far bound as the
// leader crosses it.
int clamp_axis(int camera, std::int64_t far) {
    return static_cast<int>(data::max_of(data::min_of(camera, far), 0));
}

void clamp_camera(game::Game& game) {
    if (map_property(game.map, kMapEdgeMode) != kEdgeCrop) return;
    auto& s = game.walkabout;
    s.camera_x = clamp_axis(s.camera_x, std::int64_t{map_width(game.map)} * 20 - 320);
    s.camera_y = clamp_axis(s.camera_y, std::int64_t{map_height(game.map)} * 20 - 200);
}

// One axis of a glide: moves towards the target, slowing down when it would pass it, so that it
// settles on the target rather than swinging round it.
void glide_axis(int& camera, int target, std::int32_t& speed) {
    if (camera == target) {
        speed = 0;
        return;
    }
    if (std::abs(static_cast<std::int64_t>(target) - camera) < speed && speed > 1) --speed;
    camera += target > camera ? speed : -speed;
}

}  // namespace

void update_camera(game::Game& game) {
    auto& s = game.walkabout;
    auto& gen = game.general_data;
    switch (gen[data::kGenCameraMode]) {
        case kCameraFollowHero: {
            const int entry = gen[data::kGenCameraArg1];
            if (entry < 0 || entry >= kTrailLength) return;
            s.camera_x = s.trail[static_cast<std::size_t>(entry)].x - 150;
            s.camera_y = s.trail[static_cast<std::size_t>(entry)].y - 90;
            clamp_camera(game);
            break;
        }
        case kCameraFollowNpc: {
            const int npc = gen[data::kGenCameraArg1];
            if (npc < 0 || npc >= kNpcInstances) return;
            s.camera_x = npc_field(game.map, kNpcX, npc) - 150;
            s.camera_y = npc_field(game.map, kNpcY, npc) - 90;
            clamp_camera(game);
            break;
        }
        case kCameraPan: {
            if (gen[data::kGenCameraArg2] > 0) {
                const int by = gen[data::kGenCameraArg3];
                switch (gen[data::kGenCameraArg1]) {
                    case 0:
                        s.camera_y -= by;
                        break;
                    case 1:
                        s.camera_x += by;
                        break;
                    case 2:
                        s.camera_y += by;
                        break;
                    case 3:
                        s.camera_x -= by;
                        break;
                    default:
                        break;
                }
                --gen[data::kGenCameraArg2];
            }
            // A pan of no ticks is over at once: left in mode 2 it would hold every script
            // that waits for the camera for good.
            if (gen[data::kGenCameraArg2] <= 0) gen[data::kGenCameraMode] = kCameraStill;
            break;
        }
        case kCameraGlide: {
            glide_axis(s.camera_x, gen[data::kGenCameraArg1], gen[data::kGenCameraArg3]);
            glide_axis(s.camera_y, gen[data::kGenCameraArg2], gen[data::kGenCameraArg4]);
            if (gen[data::kGenCameraArg3] == 0 && gen[data::kGenCameraArg4] == 0) {
                gen[data::kGenCameraMode] = -1;
            }
            if (s.camera_x < -320 || s.camera_x > std::int64_t{map_width(game.map)} * 20 ||
                s.camera_y < -200 || s.camera_y > std::int64_t{map_height(game.map)} * 20) {
                gen[data::kGenCameraMode] = -1;
            }
            break;
        }
        default:
            break;
    }
}

namespace {

void set_camera_mode(game::Game& game, CameraMode mode, std::int64_t arg1, std::int64_t arg2 = 0,
                     std::int64_t arg3 = 0, std::int64_t arg4 = 0) {
    auto& gen = game.general_data;
    gen[data::kGenCameraMode] = mode;
    gen[data::kGenCameraArg1] = static_cast<std::int32_t>(arg1);
    if (mode < kCameraPan) return;
    gen[data::kGenCameraArg2] = static_cast<std::int32_t>(arg2);
    gen[data::kGenCameraArg3] = static_cast<std::int32_t>(arg3);
    if (mode == kCameraGlide) gen[data::kGenCameraArg4] = static_cast<std::int32_t>(arg4);
}

}  // namespace

void follow_trail_entry(game::Game& game, std::int64_t entry) {
    set_camera_mode(game, kCameraFollowHero, entry);
}

void follow_npc(game::Game& game, std::int64_t instance) {
    set_camera_mode(game, kCameraFollowNpc, instance);
}

void start_camera_pan(game::Game& game, std::int64_t direction, std::int64_t ticks,
                      std::int64_t speed) {
    set_camera_mode(game, kCameraPan, direction, ticks, speed);
}

void start_camera_glide(game::Game& game, std::int64_t x, std::int64_t y, std::int64_t speed) {
    set_camera_mode(game, kCameraGlide, x, y, speed, speed);
}

void hold_camera_at(game::Game& game, int x, int y) {
    game.general_data[data::kGenCameraMode] = kCameraStill;
    game.walkabout.camera_x = x;
    game.walkabout.camera_y = y;
}

}  // namespace vellum::walkabout
