// One frame of the map, the camera that chooses what it shows, and the tile animation.

#include <cstdint>
#include <cstdlib>

#include "app/game.h"
#include "display/map_layer.h"
#include "display/text.h"
#include "script/debug_views.h"
#include "script/interpreter.h"
#include "script/plot_strings.h"
#include "walkabout/map.h"
#include "walkabout/movement.h"
#include "walkabout/npcs.h"
#include "walkabout/text_box.h"
#include "walkabout/walkabout.h"

namespace vellum::walkabout {
namespace {

constexpr int kPatternWords = 20;
constexpr int kAnimationSteps = 9;
constexpr int kMaxStepsPerTick = 10;
// A pattern without an end code keeps moving for as long as the map is shown. Past this bound
// no tile byte can reach the tile set any more, and stopping there keeps the sum from
// overflowing.
constexpr std::int64_t kOffsetBound = std::int64_t{1} << 30;

int pattern_word(const MapState& m, int pattern, int word) {
    return m.tile_animation[static_cast<std::size_t>(pattern * kPatternWords + word)];
}

void move_offset(int& offset, std::int64_t by) {
    offset = static_cast<int>(data::clamp(offset + by, -kOffsetBound, kOffsetBound));
}

// The far bound first and then 0: on a map smaller than the screen the camera rests at the
// map's top-left corner instead of jumping between 0 and the (negative) far bound as the
// leader crosses it.
int clamp_axis(int camera, std::int64_t far) {
    return static_cast<int>(data::max_of(data::min_of(camera, far), 0));
}

void clamp_camera(app::Game& game) {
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

void update_camera(app::Game& game) {
    auto& s = game.walkabout;
    auto& gen = game.general_data;
    switch (gen[data::kGenCameraMode]) {
        case 0: {
            const int entry = gen[data::kGenCameraArg1];
            if (entry < 0 || entry >= kTrailLength) return;
            s.camera_x = s.trail[static_cast<std::size_t>(entry)].x - 150;
            s.camera_y = s.trail[static_cast<std::size_t>(entry)].y - 90;
            clamp_camera(game);
            break;
        }
        case 1: {
            const int npc = gen[data::kGenCameraArg1];
            if (npc < 0 || npc >= kNpcInstances) return;
            s.camera_x = npc_field(game.map, kNpcX, npc) - 150;
            s.camera_y = npc_field(game.map, kNpcY, npc) - 90;
            clamp_camera(game);
            break;
        }
        case 2: {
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
            if (gen[data::kGenCameraArg2] <= 0) gen[data::kGenCameraMode] = -1;
            break;
        }
        case 3: {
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

void step_tile_animation(app::Game& game) {
    auto& m = game.map;
    for (int p = 0; p < 2; ++p) {
        auto& a = m.animation[static_cast<std::size_t>(p)];
        if (data::check_tag(game.tags, pattern_word(m, p, 1), 0) != 0) continue;
        a.delay = a.delay > 0 ? a.delay - 1 : 0;
        if (a.delay > 0) continue;
        for (int n = 0; n < kMaxStepsPerTick && a.delay == 0; ++n) {
            const int code = pattern_word(m, p, 2 + a.step);
            const int operand = pattern_word(m, p, 11 + a.step);
            bool advance = true;
            switch (code) {
                case 0:
                    a.step = 0;
                    a.offset = 0;
                    advance = false;
                    break;
                case 1:
                    move_offset(a.offset, -std::int64_t{operand} * 16);
                    break;
                case 2:
                    move_offset(a.offset, std::int64_t{operand} * 16);
                    break;
                case 3:
                    move_offset(a.offset, operand);
                    break;
                case 4:
                    move_offset(a.offset, -std::int64_t{operand});
                    break;
                case 5:
                    a.delay = operand;
                    break;
                case 6:
                    if (data::check_tag(game.tags, operand, 0) == 0) {
                        a.step = 0;
                        a.offset = 0;
                        advance = false;
                    }
                    break;
                default:
                    break;
            }
            if (advance) a.step = a.step >= kAnimationSteps - 1 ? 0 : a.step + 1;
        }
    }
}

void display_walkabout(app::Game& game) {
    auto& d = game.display;
    auto& video = d.video;
    auto& s = game.walkabout;
    auto& m = game.map;
    const auto& gen = game.general_data;
    const int page = video.draw_page;

    if (gen[data::kGenTextBoxBackdrop] != 0 || gen[data::kGenScriptBackdrop] != 0) {
        display::copy_page(video, game.platform, display::kTileSetPage, page);
    } else {
        display::set_map_view(d.map, m.tile_map, m.pass_map, 0, 0);
        display::set_tile_animation(d.map, pattern_word(m, 0, 0) + m.animation[0].offset,
                                    pattern_word(m, 1, 0) + m.animation[1].offset);
        step_tile_animation(game);
        // Beneath the figures the overhead tiles may as well be drawn too: the overhead pass
        // covers each of them whole afterwards, so the frame is the same as with the layer
        // that leaves them out, and a band with no gaps is drawn in one sweep.
        const bool overhead = !data::suspended(gen, data::kSuspendOverhead);
        display::draw_map_layer(video, d.map, s.camera_x, s.camera_y, 0, page);
        if (map_property(m, kMapDrawOrder) == 1) {
            draw_heroes(game);
            draw_npcs(game);
        } else {
            draw_npcs(game);
            draw_heroes(game);
        }
        if (overhead) display::draw_map_layer(video, d.map, s.camera_x, s.camera_y, 2, page);
    }

    if (s.text_box_phase > 0) draw_text_box(game);
    if (s.name_timer >= 1 && s.name_timer <= map_property(m, kMapNameTicks)) {
        --s.name_timer;
        display::draw_outlined_text(video, d.text, s.map_name,
                                    display::center_text_x(s.map_name, 160), 180, 15, page);
    } else {
        s.name_timer = 0;
    }
    display::draw_outlined_text(video, d.text, s.debug_text, 0, 190, 15, page);
    script::draw_plot_strings(game, page);
    if (s.tag_display == 1) script::draw_tag_display(game, page);
    if (s.script_display != 0) script::draw_script_display(game, page);
}

}  // namespace vellum::walkabout
