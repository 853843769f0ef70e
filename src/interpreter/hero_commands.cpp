// The commands that move the heroes about the map, point the camera, and read and change the
// map itself: its tiles, its header and the backdrop shown in its place.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "data/general_data.h"
#include "data/numbers.h"
#include "display/map_layer.h"
#include "game/game.h"
#include "game/walkabout_state.h"
#include "interpreter/commands.h"
#include "interpreter/waits.h"
#include "walkabout/map.h"
#include "walkabout/minimap.h"
#include "walkabout/movement.h"

namespace vellum::script {
namespace {

constexpr int kTile = walkabout::kTileSize;
constexpr int kMapHeaderWords = 20;
// The camera's top-left corner when the point it looks at is in the middle of the screen.
constexpr int kCameraCentreX = 150;
constexpr int kCameraCentreY = 90;

// Values that reach commands have passed the 16-bit evaluation stack; anything wider is cut to
// that range, which keeps every product below (tiles to pixels) well inside an int.
int word_range(std::int32_t v) {
    return static_cast<int>(data::clamp(v, -32768, 32767));
}

bool valid_walker(std::int32_t h) {
    return h >= 0 && h < walkabout::kWalkers;
}

walkabout::TrailEntry& hero_at(game::Game& game, std::int32_t h) {
    return game.walkabout.trail[static_cast<std::size_t>(h * walkabout::kTrailSpacing)];
}

walkabout::Walker& walker(game::Game& game, std::int32_t h) {
    return game.walkabout.walkers[static_cast<std::size_t>(h)];
}

// A whole-tile walk: facing and the pending move in one.
void walk_hero(game::Game& game, std::int32_t h, std::int32_t dir, std::int32_t tiles) {
    auto& w = walker(game, h);
    if (walkabout::set_move(dir, std::int64_t{word_range(tiles)} * kTile, w.xgo, w.ygo)) {
        hero_at(game, h).dir = dir;
    }
}

// Every footstep behind the hero up to the next hero's place: the followers then stand with it
// instead of trailing back to where it was.
void place_hero_on_tile(game::Game& game, std::int32_t h, std::int32_t x, std::int32_t y) {
    const int first = h * walkabout::kTrailSpacing;
    const int last = std::min(first + walkabout::kTrailSpacing - 1, walkabout::kTrailLength - 1);
    for (int e = first; e <= last; ++e) {
        auto& entry = game.walkabout.trail[static_cast<std::size_t>(e)];
        entry.x = word_range(x) * kTile;
        entry.y = word_range(y) * kTile;
    }
}

// The commands that take a hero slot and are ignored for any slot outside 0..3.
constexpr std::int32_t kHeroSlotCommands[] = {10, 53, 102, 25, 81, 43, 44, 87, 135, 138, 139, 116};

bool run_walker_command(game::Game& game, std::int32_t number) {
    auto& m = game.script;
    const auto& a = m.args;
    if (number == 96) {
        // Height alone clamps its slot instead.
        hero_at(game, static_cast<std::int32_t>(data::clamp(a[0], 0, walkabout::kWalkers - 1))).z =
            word_range(a[1]);
        return true;
    }
    if (std::find(std::begin(kHeroSlotCommands), std::end(kHeroSlotCommands), number) ==
        std::end(kHeroSlotCommands)) {
        return false;
    }
    const std::int32_t h = a[0];
    if (!valid_walker(h)) return true;
    switch (number) {
        case 10:
            walk_hero(game, h, a[1], a[2]);
            break;
        case 53:
            hero_at(game, h).dir = static_cast<int>(std::llabs(std::int64_t{a[1]}) % 4);
            break;
        case 102:
            m.script_value = hero_at(game, h).dir;
            break;
        case 25:
            walker(game, h).frame = static_cast<int>(data::clamp(a[1], 0, 1) * 2);
            break;
        case 81:
            walker(game, h).speed = static_cast<int>(data::clamp(a[1], 0, 20));
            break;
        case 43:
            m.script_value = hero_at(game, h).x / kTile;
            break;
        case 44:
            m.script_value = hero_at(game, h).y / kTile;
            break;
        case 87:
            place_hero_on_tile(game, h, a[1], a[2]);
            break;
        case 135:
            hero_at(game, h).x = word_range(a[1]);
            hero_at(game, h).y = word_range(a[2]);
            break;
        case 138:
            m.script_value = hero_at(game, h).x;
            break;
        case 139:
            m.script_value = hero_at(game, h).y;
            break;
        default:  // 116
            m.script_value = walker(game, h).xgo != 0 || walker(game, h).ygo != 0 ? 1 : 0;
            break;
    }
    return true;
}

void set_camera(game::Game& game, int mode, std::int64_t arg1, std::int64_t arg2 = 0,
                std::int64_t arg3 = 0, std::int64_t arg4 = 0) {
    auto& gen = game.general_data;
    gen[data::kGenCameraMode] = mode;
    gen[data::kGenCameraArg1] = static_cast<std::int32_t>(arg1);
    if (mode < 2) return;
    gen[data::kGenCameraArg2] = static_cast<std::int32_t>(arg2);
    gen[data::kGenCameraArg3] = static_cast<std::int32_t>(arg3);
    if (mode == 3) gen[data::kGenCameraArg4] = static_cast<std::int32_t>(arg4);
}

bool run_camera_command(game::Game& game, std::int32_t number) {
    auto& m = game.script;
    const auto& a = m.args;
    auto& s = game.walkabout;
    switch (number) {
        case 38:
            set_camera(game, 0,
                       data::clamp(a[0], 0, walkabout::kWalkers - 1) * walkabout::kTrailSpacing);
            return true;
        case 39: {
            const int npc = npc_reference(game, a[0]);
            if (npc >= 0) set_camera(game, 1, npc);
            return true;
        }
        case 40: {
            // The pan lasts as many ticks as the distance takes at that speed, the last one
            // rounded; a speed of 0 or less still counts its ticks but stands still.
            const std::int64_t speed = data::max_of(word_range(a[2]), 0);
            const double ticks = kTile / static_cast<double>(data::max_of(speed, 1)) *
                                 data::max_of(word_range(a[1]), 0);
            set_camera(game, 2, data::clamp(a[0], 0, 3), data::round_half_even(ticks), speed);
            return true;
        }
        case 41: {
            const std::int64_t speed = std::llabs(std::int64_t{word_range(a[2])});
            set_camera(game, 3, std::int64_t{word_range(a[0])} * kTile - kCameraCentreX,
                       std::int64_t{word_range(a[1])} * kTile - kCameraCentreY, speed, speed);
            return true;
        }
        case 137:
            game.general_data[data::kGenCameraMode] = -1;
            s.camera_x = word_range(a[0]);
            s.camera_y = word_range(a[1]);
            return true;
        case 142:
            m.script_value = s.camera_x;
            return true;
        case 143:
            m.script_value = s.camera_y;
            return true;
        default:
            return false;
    }
}

// The map's own layers, whatever view the screen was last drawn with.
display::MapView layer_view(game::Game& game) {
    display::MapView view;
    display::set_map_view(view, game.map.tile_map, game.map.pass_map, 0, 0);
    return view;
}

std::int64_t clamp_x(const game::Game& game, std::int32_t x) {
    return data::clamp(x, 0, walkabout::map_width(game.map) - 1);
}

std::int64_t clamp_y(const game::Game& game, std::int32_t y) {
    return data::clamp(y, 0, walkabout::map_height(game.map) - 1);
}

// A header word that decides how the map is shown or heard takes effect at once, not only at
// the next visit.
void write_map_header(game::Game& game, std::int32_t word, std::int32_t value) {
    auto& m = game.map;
    m.properties[static_cast<std::size_t>(word)] = value;
    switch (word) {
        case walkabout::kMapMusic:
            walkabout::play_map_music(game);
            break;
        case walkabout::kMapEdgeMode:
            walkabout::apply_edge_rule(game);
            break;
        case walkabout::kMapEdgeTile:
            if (walkabout::map_property(m, walkabout::kMapEdgeMode) == walkabout::kEdgeTile) {
                walkabout::apply_edge_rule(game);
            }
            break;
        default:
            break;
    }
}

bool run_map_command(game::Game& game, std::int32_t number) {
    auto& m = game.script;
    const auto& a = m.args;
    auto& gen = game.general_data;
    switch (number) {
        case 80:
            m.script_value = game.map.current;
            return true;
        case 180:
            m.script_value = walkabout::map_width(game.map);
            return true;
        case 181:
            m.script_value = walkabout::map_height(game.map);
            return true;
        case 97:
            m.script_value =
                display::read_map_tile(layer_view(game), clamp_x(game, a[0]), clamp_y(game, a[1]));
            return true;
        case 98: {
            auto view = layer_view(game);
            display::write_map_tile(view, clamp_x(game, a[0]), clamp_y(game, a[1]),
                                    static_cast<int>(data::clamp(a[2], 0, 255)));
            return true;
        }
        case 99:
            m.script_value =
                display::read_pass_tile(layer_view(game), clamp_x(game, a[0]), clamp_y(game, a[1]));
            return true;
        case 100: {
            auto view = layer_view(game);
            display::write_pass_tile(view, clamp_x(game, a[0]), clamp_y(game, a[1]),
                                     static_cast<int>(data::clamp(a[2], 0, 255)));
            return true;
        }
        case 144: {
            const int tileset =
                a[0] < 0 ? walkabout::map_property(game.map, walkabout::kMapTileset) : a[0];
            walkabout::load_tile_page(game, tileset);
            walkabout::load_tile_animation(game, tileset);
            return true;
        }
        case 178:
            if (a[0] >= 0 && a[0] < kMapHeaderWords) {
                m.script_value = game.map.properties[static_cast<std::size_t>(a[0])];
            }
            return true;
        case 179:
            if (a[0] >= 0 && a[0] < kMapHeaderWords) write_map_header(game, a[0], a[1]);
            return true;
        case 32:
            gen[data::kGenScriptBackdrop] = static_cast<std::int32_t>(
                data::clamp(std::int64_t{a[0]} + 1, 0, gen[data::kGenBackdropCount]));
            walkabout::load_tile_page(game);
            return true;
        case 33:
            gen[data::kGenScriptBackdrop] = 0;
            walkabout::load_tile_page(game);
            return true;
        case 151:
            walkabout::show_minimap(game);
            return true;
        default:
            return false;
    }
}

}  // namespace

bool run_hero_command(game::Game& game, std::int32_t number) {
    return run_walker_command(game, number) || run_camera_command(game, number) ||
           run_map_command(game, number);
}

}  // namespace vellum::script
