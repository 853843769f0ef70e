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
#include "walkabout/camera.h"
#include "walkabout/map.h"
#include "walkabout/minimap.h"
#include "walkabout/movement.h"

namespace vellum::interpreter {

// The interpreter is the script machine's upper half: its types and operations are this
// file's vocabulary.
using namespace script;
namespace {

constexpr int kTile = walkabout::kTileSize;
// Bounds the word number in read_map_header and write_map_header, which accept 0 to 19.
constexpr int kMapHeaderWords = 20;
// The camera's top-left corner when the point it looks at is in the middle of the screen.
constexpr int kCameraCentreX = 150;
constexpr int kCameraCentreY = 90;

// Values that reach commands have passed the 16-bit evaluation stack; anything wider is cut to
// that range, which keeps every product below (tiles to pixels) well inside an int.
int word_range(std::int32_t v) {
    // Values outside the range stop at its ends instead of wrapping: 40000 becomes 32767, not a
    // negative number.
    return static_cast<int>(data::clamp(v, -32768, 32767));
}

// The guard to pass before hero_at or walker, which index their arrays without a check of their
// own.
bool valid_walker(std::int32_t h) {
    return h >= 0 && h < walkabout::kWalkers;
}

// The heroes share one trail of footsteps, and hero h stands at entry h times kTrailSpacing. Hero
// 0 is therefore at entry 0, and the entries between two heroes are the steps the next one has yet
// to take.
walkabout::TrailEntry& hero_at(game::Game& game, std::int32_t h) {
    return game.walkabout.trail[static_cast<std::size_t>(h * walkabout::kTrailSpacing)];
}

walkabout::Walker& walker(game::Game& game, std::int32_t h) {
    return game.walkabout.walkers[static_cast<std::size_t>(h)];
}

// A whole-tile walk: facing and the pending move in one.
void walk_hero(game::Game& game, std::int32_t h, std::int32_t dir, std::int32_t tiles) {
    auto& w = walker(game, h);
    // The hero turns only when set_move accepts the direction; otherwise the old facing stays.
    if (walkabout::set_move(dir, std::int64_t{word_range(tiles)} * kTile, w.xgo, w.ygo)) {
        hero_at(game, h).dir = dir;
    }
}

// Every footstep behind the hero up to the next hero's place: the followers then stand with it
// instead of trailing back to where it was.
void place_hero_on_tile(game::Game& game, std::int32_t h, std::int32_t x, std::int32_t y) {
    // Hero h owns the entries from here up to just before the next hero's, so moving one hero
    // leaves the place of the next untouched.
    const int first = h * walkabout::kTrailSpacing;
    walkabout::place_footsteps(game.walkabout, first, first + walkabout::kTrailSpacing - 1,
                               std::int64_t{word_range(x)} * kTile,
                               std::int64_t{word_range(y)} * kTile);
}

// The commands that take a hero slot are ignored for any slot outside 0..3.
template <void (*Run)(game::Game& game, std::int32_t h)>
void on_hero(game::Game& game) {
    // Run is a template argument, so each use yields a plain function that fits a table row while
    // the slot check is written once. For a bad slot nothing runs, and a reading command leaves
    // script_value as it was.
    const std::int32_t h = game.script.args[0];
    if (valid_walker(h)) Run(game, h);
}

void walk_hero_command(game::Game& game, std::int32_t h) {
    walk_hero(game, h, game.script.args[1], game.script.args[2]);
}

void set_hero_facing(game::Game& game, std::int32_t h) {
    // The sign is dropped before the remainder is taken, so -1 faces direction 1, not 3, and 5
    // faces 1 as well. The 64-bit value leaves room for the absolute value of the lowest 32-bit
    // number.
    hero_at(game, h).dir = static_cast<int>(std::llabs(std::int64_t{game.script.args[1]}) % 4);
}

void hero_facing(game::Game& game, std::int32_t h) {
    game.script.script_value = hero_at(game, h).dir;
}

// Scripts choose between 0 and 1, which are stored as frames 0 and 2; a larger number such as 7
// counts as 1.
void set_hero_frame(game::Game& game, std::int32_t h) {
    walker(game, h).frame = static_cast<int>(data::clamp(game.script.args[1], 0, 1) * 2);
}

// A speed out of range is moved to the nearer end, so 50 gives 20 and -3 gives 0.
void set_hero_speed(game::Game& game, std::int32_t h) {
    walker(game, h).speed = static_cast<int>(data::clamp(game.script.args[1], 0, 20));
}

// Division cuts towards zero, so a hero less than one tile left of the map's edge still reads as
// tile 0.
void hero_tile_x(game::Game& game, std::int32_t h) {
    game.script.script_value = hero_at(game, h).x / kTile;
}

void hero_tile_y(game::Game& game, std::int32_t h) {
    game.script.script_value = hero_at(game, h).y / kTile;
}

void place_hero(game::Game& game, std::int32_t h) {
    place_hero_on_tile(game, h, game.script.args[1], game.script.args[2]);
}

// Moves the hero's own trail entry alone. Unlike place_hero, it leaves the footsteps behind it
// where they were, and a pending walk goes on from the new spot.
void place_hero_pixel(game::Game& game, std::int32_t h) {
    hero_at(game, h).x = word_range(game.script.args[1]);
    hero_at(game, h).y = word_range(game.script.args[2]);
}

void hero_pixel_x(game::Game& game, std::int32_t h) {
    game.script.script_value = hero_at(game, h).x;
}

void hero_pixel_y(game::Game& game, std::int32_t h) {
    game.script.script_value = hero_at(game, h).y;
}

// True while either axis has distance left, the same test that wait_for_hero relies on.
void hero_is_moving(game::Game& game, std::int32_t h) {
    game.script.script_value = walker(game, h).xgo != 0 || walker(game, h).ygo != 0 ? 1 : 0;
}

void set_hero_height(game::Game& game) {
    const auto& a = game.script.args;
    // Height alone clamps its slot instead.
    hero_at(game, static_cast<std::int32_t>(data::clamp(a[0], 0, walkabout::kWalkers - 1))).z =
        word_range(a[1]);
}

// A slot out of range is moved to the nearer end rather than ignored, so -1 follows hero 0. The
// camera is given a trail entry, hence the multiplication.
void camera_follow_hero(game::Game& game) {
    walkabout::follow_trail_entry(
        game,
        data::clamp(game.script.args[0], 0, walkabout::kWalkers - 1) * walkabout::kTrailSpacing);
}

// Takes the same references as the NPC waits. One that names nobody leaves the camera as it is.
void camera_follow_npc(game::Game& game) {
    const int npc = npc_reference(game, game.script.args[0]);
    if (npc >= 0) walkabout::follow_npc(game, npc);
}

// Arguments are the direction, the distance in tiles and the speed in pixels a tick. A direction
// outside 0 to 3 is moved to the nearer end.
void pan_camera(game::Game& game) {
    const auto& a = game.script.args;
    // The pan lasts as many ticks as the distance takes at that speed, the last one rounded; a
    // speed of 0 or less still counts its ticks but stands still.
    const std::int64_t speed = data::max_of(word_range(a[2]), 0);
    // A speed of 0 is counted as 1 here to avoid dividing by zero. At half a tile a tick, 3 tiles
    // take 2 times 3, or 6 ticks. Exact halves round to the even number, so 2.5 ticks become 2 and
    // 3.5 become 4.
    const double ticks =
        kTile / static_cast<double>(data::max_of(speed, 1)) * data::max_of(word_range(a[1]), 0);
    walkabout::start_camera_pan(game, data::clamp(a[0], 0, 3), data::round_half_even(ticks), speed);
}

void glide_camera(game::Game& game) {
    const auto& a = game.script.args;
    // Only the size of the speed matters, as the target already gives the direction: -8 glides
    // like 8.
    const std::int64_t speed = std::llabs(std::int64_t{word_range(a[2])});
    // The target is the camera's corner, so the centre offsets are taken off the tile's position:
    // tile 0, 0 asks for -150, -90.
    walkabout::start_camera_glide(game, std::int64_t{word_range(a[0])} * kTile - kCameraCentreX,
                                  std::int64_t{word_range(a[1])} * kTile - kCameraCentreY, speed);
}

// Takes the corner in pixels as it stands, where glide_camera takes a tile and centres it.
void stop_camera(game::Game& game) {
    walkabout::hold_camera_at(game, word_range(game.script.args[0]),
                              word_range(game.script.args[1]));
}

void camera_x(game::Game& game) {
    game.script.script_value = game.walkabout.camera_x;
}

void camera_y(game::Game& game) {
    game.script.script_value = game.walkabout.camera_y;
}

// The map's own layers, whatever view the screen was last drawn with.
display::MapView layer_view(game::Game& game) {
    // The tile writers change the map through this short-lived view, so it has to refer to the
    // map's own layers, not to copies of them.
    display::MapView view;
    display::set_map_view(view, game.map.tile_map, game.map.pass_map, 0, 0);
    return view;
}

// Keeps a tile column on the map: on one 40 tiles wide, -3 becomes 0 and 99 becomes 39.
std::int64_t clamp_x(const game::Game& game, std::int32_t x) {
    return data::clamp(x, 0, walkabout::map_width(game.map) - 1);
}

std::int64_t clamp_y(const game::Game& game, std::int32_t y) {
    return data::clamp(y, 0, walkabout::map_height(game.map) - 1);
}

void map_number(game::Game& game) {
    game.script.script_value = game.map.current;
}

void map_width(game::Game& game) {
    game.script.script_value = walkabout::map_width(game.map);
}

void map_height(game::Game& game) {
    game.script.script_value = walkabout::map_height(game.map);
}

// A position off the map reads the nearest tile on its edge, so a script cannot tell the edge by
// an error value.
void read_map_tile(game::Game& game) {
    const auto& a = game.script.args;
    game.script.script_value =
        display::read_map_tile(layer_view(game), clamp_x(game, a[0]), clamp_y(game, a[1]));
}

// The position is held to the map and the tile number to 0 to 255, so 300 writes 255 instead of
// wrapping round to 44.
void write_map_tile(game::Game& game) {
    const auto& a = game.script.args;
    auto view = layer_view(game);
    display::write_map_tile(view, clamp_x(game, a[0]), clamp_y(game, a[1]),
                            static_cast<int>(data::clamp(a[2], 0, 255)));
}

void read_pass_tile(game::Game& game) {
    const auto& a = game.script.args;
    game.script.script_value =
        display::read_pass_tile(layer_view(game), clamp_x(game, a[0]), clamp_y(game, a[1]));
}

// Follows the same limits as write_map_tile but changes the passability layer, so the picture on
// the screen stays the same.
void write_pass_tile(game::Game& game) {
    const auto& a = game.script.args;
    auto view = layer_view(game);
    display::write_pass_tile(view, clamp_x(game, a[0]), clamp_y(game, a[1]),
                             static_cast<int>(data::clamp(a[2], 0, 255)));
}

void load_tile_set(game::Game& game) {
    const std::int32_t asked = game.script.args[0];
    // A negative number asks for the map's own tile set. The map's property is not changed, so -1
    // brings the original back after another set was loaded.
    const int tileset =
        asked < 0 ? walkabout::map_property(game.map, walkabout::kMapTileset) : asked;
    // Page and animation are loaded from the same number, or the tiles would be animated by
    // another set's pattern.
    walkabout::load_tile_page(game, tileset);
    walkabout::load_tile_animation(game, tileset);
}

// A word outside the header leaves script_value as it was, so the script sees the earlier value
// and not 0.
void read_map_header(game::Game& game) {
    const std::int32_t word = game.script.args[0];
    if (word >= 0 && word < kMapHeaderWords) {
        game.script.script_value = game.map.properties[static_cast<std::size_t>(word)];
    }
}

// Other words are ignored. The change goes through set_map_property, which gets the whole game,
// rather than straight into the array that read_map_header reads.
void write_map_header_command(game::Game& game) {
    const auto& a = game.script.args;
    if (a[0] >= 0 && a[0] < kMapHeaderWords) walkabout::set_map_property(game, a[0], a[1]);
}

void show_backdrop(game::Game& game) {
    auto& gen = game.general_data;
    // Stored plus one, as 0 means no backdrop. With 5 backdrops, number 0 is stored as 1, 9 is
    // held to 5, the last one, and -1 gives 0, the same as hide_backdrop.
    gen[data::kGenScriptBackdrop] = static_cast<std::int32_t>(
        data::clamp(std::int64_t{game.script.args[0]} + 1, 0, gen[data::kGenBackdropCount]));
    walkabout::load_tile_page(game);
}

// The setting is cleared before the page is loaded again; in the other order the load would run
// with the backdrop still chosen.
void hide_backdrop(game::Game& game) {
    game.general_data[data::kGenScriptBackdrop] = 0;
    walkabout::load_tile_page(game);
}

void show_minimap(game::Game& game) {
    walkabout::show_minimap(game);
}

// Rows through on_hero ignore a bad slot. set_hero_height and camera_follow_hero stand without it
// because they move the slot into range themselves.
constexpr Command kRows[] = {
    {10, "walk_hero", 3, 3, on_hero<walk_hero_command>},
    {25, "set_hero_frame", 2, 2, on_hero<set_hero_frame>},
    {32, "show_backdrop", 1, 1, show_backdrop},
    {33, "hide_backdrop", 0, 0, hide_backdrop},
    {38, "camera_follow_hero", 1, 1, camera_follow_hero},
    {39, "camera_follow_npc", 1, 1, camera_follow_npc},
    {40, "pan_camera", 3, 3, pan_camera},
    {41, "glide_camera", 3, 3, glide_camera},
    {43, "hero_tile_x", 1, 1, on_hero<hero_tile_x>},
    {44, "hero_tile_y", 1, 1, on_hero<hero_tile_y>},
    {53, "set_hero_facing", 2, 2, on_hero<set_hero_facing>},
    {80, "map_number", 0, 0, map_number},
    {81, "set_hero_speed", 2, 2, on_hero<set_hero_speed>},
    {87, "place_hero", 3, 3, on_hero<place_hero>},
    {96, "set_hero_height", 2, 2, set_hero_height},
    {97, "read_map_tile", 2, 2, read_map_tile},
    {98, "write_map_tile", 3, 3, write_map_tile},
    {99, "read_pass_tile", 2, 2, read_pass_tile},
    {100, "write_pass_tile", 3, 3, write_pass_tile},
    {102, "hero_facing", 1, 1, on_hero<hero_facing>},
    {116, "hero_is_moving", 1, 1, on_hero<hero_is_moving>},
    {135, "place_hero_pixel", 3, 3, on_hero<place_hero_pixel>},
    {137, "stop_camera", 2, 2, stop_camera},
    {138, "hero_pixel_x", 1, 1, on_hero<hero_pixel_x>},
    {139, "hero_pixel_y", 1, 1, on_hero<hero_pixel_y>},
    {142, "camera_x", 0, 0, camera_x},
    {143, "camera_y", 0, 0, camera_y},
    {144, "load_tile_set", 1, 1, load_tile_set},
    {151, "show_minimap", 0, 0, show_minimap},
    {178, "read_map_header", 1, 1, read_map_header},
    {179, "write_map_header", 2, 2, write_map_header_command},
    {180, "map_width", 0, 0, map_width},
    {181, "map_height", 0, 0, map_height},
};
// A row out of order or a name used twice stops the build, so a new command goes in at its
// number's place.
static_assert(numbers_rise_and_names_differ(kRows));

}  // namespace

// The dispatcher's table keeps pointers to these rows, so they must last as long as the program,
// as kRows does.
std::span<const Command> hero_commands() {
    return kRows;
}

}  // namespace vellum::interpreter
