// The commands for heroes on the map, the camera and the map itself, run from compiled scripts:
// walking, turning and placing heroes by their trail entries, the camera words and the ticks
// that carry them out, map tiles and header words, tile sets, backdrops and the mini-map.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/general_data.h"
#include "display/map_layer.h"
#include "display/pages.h"
#include "game/walkabout_state.h"
#include "play/walkabout_loop.h"
#include "support/script_game.h"
#include "walkabout/camera.h"
#include "walkabout/drawing.h"
#include "walkabout/map.h"
#include "walkabout/minimap.h"

namespace vellum::interpreter {

using namespace script;

namespace {

using test::ScriptGame;

// Every command under test as a script of the same number, its arguments taken from globals
// 10 onwards and its result stored in global 1. A command that gives no result leaves its last
// argument there (0 when it has none).
struct Command {
    int number;
    const char* name;
    int args;
};
constexpr Command kCommands[] = {
    {10, "walk_hero", 3},         {53, "set_hero_facing", 2},    {102, "hero_facing", 1},
    {25, "set_hero_frame", 2},    {81, "set_hero_speed", 2},     {96, "set_hero_height", 2},
    {43, "hero_tile_x", 1},       {44, "hero_tile_y", 1},        {87, "place_hero", 3},
    {135, "place_hero_pixel", 3}, {138, "hero_pixel_x", 1},      {139, "hero_pixel_y", 1},
    {116, "hero_is_moving", 1},   {38, "camera_follow_hero", 1}, {39, "camera_follow_npc", 1},
    {40, "pan_camera", 3},        {41, "glide_camera", 3},       {137, "stop_camera", 2},
    {142, "camera_x", 0},         {143, "camera_y", 0},          {80, "map_number", 0},
    {180, "map_width", 0},        {181, "map_height", 0},        {97, "read_map_tile", 2},
    {98, "write_map_tile", 3},    {99, "read_pass_tile", 2},     {100, "write_pass_tile", 3},
    {144, "load_tile_set", 1},    {178, "read_map_header", 1},   {179, "write_map_header", 2},
    {32, "show_backdrop", 1},     {33, "hide_backdrop", 0},      {151, "show_minimap", 0},
};
constexpr int kFirstArg = 10;
constexpr int kWalkAndWait = 900;
constexpr int kPanAndWait = 901;

std::string command_scripts() {
    std::string out;
    for (const auto& c : kCommands) {
        std::string call = std::string(c.name) + "(";
        for (int i = 0; i < c.args; ++i) {
            call += (i > 0 ? ", global " : "global ") + std::to_string(kFirstArg + i);
        }
        out += "script " + std::to_string(c.number) + " { assign(global 1, " + call + ")) }\n";
    }
    out +=
        "script 900 { walk_hero(1, 3, 2); wait_for_hero(1); assign(global 2, hero_pixel_x(1)) "
        "}\n";
    out += "script 901 { pan_camera(1, 2, 8); wait_for_camera(); assign(global 2, camera_x()) }\n";
    return out;
}

constexpr int kMapWidth = 30;
constexpr int kMapHeight = 20;
constexpr std::uint8_t kOwnTile0Colour = 0;  // the numbered tile set: tile t in colour t
constexpr std::uint8_t kSecondTile0Colour = 77;
constexpr std::uint8_t kBackdropColour[] = {41, 42};

// A 30 x 20 map of tile 100 with one NPC (instance 1, definition 0 at tile (7, 4)), a second
// tile set with an animation, and two backdrops.
builder::GameSource hero_source() {
    auto source = test::script_game(command_scripts());
    auto& map = source.maps[0];
    map = builder::Map(kMapWidth, kMapHeight, 100);
    map.tile(4, 6) = 9;
    map.pass(4, 6) = builder::kWallNorth | builder::kHarm;
    map.properties.name_ticks = 12;
    map.npc_definitions.resize(1);
    map.npcs = {{0, 0, -1}, {7, 4, 0}};
    builder::TileSet second;
    second.fill_tile(0, kSecondTile0Colour);
    second.animations[0].start_offset = 5;
    second.animations[1].start_offset = 7;
    source.tilesets.push_back(second);
    source.pictures.clear();
    for (const auto colour : kBackdropColour) {
        builder::Picture p;
        p.fill(0, 0, builder::Picture::kWidth, builder::Picture::kHeight, colour);
        source.pictures.push_back(p);
    }
    return source;
}

struct HeroScripts : ScriptGame {
    HeroScripts() : ScriptGame(hero_source()) {}

    // Runs command `number`'s script with these arguments; gives global 1.
    std::int32_t call(int number, const std::vector<std::int32_t>& args = {}) {
        int i = kFirstArg;
        for (const auto v : args) game.globals.values[static_cast<std::size_t>(i++)] = v;
        game.globals.values[1] = -12345;
        EXPECT_EQ(start(number), 1) << number;
        run();
        EXPECT_EQ(m.script_top, -1) << number << " finished";
        return global(1);
    }
    walkabout::TrailEntry& entry(int e) { return s.trail[static_cast<std::size_t>(e)]; }
    walkabout::Walker& walker(int w) { return s.walkers[static_cast<std::size_t>(w)]; }
    std::int32_t& word(int w) { return game.general_data[static_cast<std::size_t>(w)]; }
    int page3(int x, int y) { return display::get_pixel(game.display.video, x, y, 3); }
    void clear_heroes() {
        for (auto& e : s.trail) e = walkabout::TrailEntry{};
        for (auto& w : s.walkers) w = walkabout::Walker{};
    }
};

TEST(HeroCommands, WalkHeroFacesAndSetsTheMoveByTheSignRules) {
    HeroScripts t;
    const struct {
        std::int32_t h, dir, tiles;
        int facing, xgo, ygo;  // of walker h (walker 0 when h is out of range)
    } cases[] = {
        {0, 0, 2, 0, 0, 40},   // north: ygo positive
        {1, 1, 3, 1, -60, 0},  // east: xgo negative
        {2, 2, 1, 2, 0, -20},  // south: ygo negative
        {3, 3, 4, 3, 80, 0},   // west: xgo positive
        {0, 2, -2, 2, 0, 40},  // backwards tiles walk the other way
        {0, 4, 2, 9, 5, 6},    // no such direction: nothing changes, not even the facing
        {0, -1, 2, 9, 5, 6},  {4, 0, 2, 9, 5, 6},  // no such hero
        {-1, 0, 2, 9, 5, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << ", " << c.dir << ", " << c.tiles);
        t.clear_heroes();
        const int w = c.h >= 0 && c.h < 4 ? c.h : 0;
        t.entry(w * 5).dir = 9;
        t.walker(w).xgo = 5;
        t.walker(w).ygo = 6;
        if (c.dir >= 0 && c.dir < 4 && w == c.h) t.walker(w) = walkabout::Walker{};
        EXPECT_EQ(t.call(10, {c.h, c.dir, c.tiles}), c.tiles) << "no result";
        EXPECT_EQ(t.entry(w * 5).dir, c.facing);
        EXPECT_EQ(t.walker(w).xgo, c.xgo);
        EXPECT_EQ(t.walker(w).ygo, c.ygo);
        for (int e = 0; e < walkabout::kTrailLength; ++e) {
            if (e != w * 5) {
                EXPECT_EQ(t.entry(e).dir, walkabout::kSouth) << "only the hero's own entry " << e;
            }
        }
    }
}

TEST(HeroCommands, ScriptedWalkIsCarriedOutByTheTicks) {
    HeroScripts t;
    // Followers walk on their own while the caterpillar is suspended.
    data::set_bit(t.game.general_data, data::kGenSuspendBits, data::kSuspendCaterpillar, 1);
    t.entry(5).x = 200;
    t.game.globals.values[2] = -1;
    ASSERT_EQ(t.start(kWalkAndWait), 1);
    for (int tick = 0; tick < 20 && t.m.script_top >= 0; ++tick) {
        ASSERT_TRUE(play::walkabout_tick(t.game));
    }
    EXPECT_EQ(t.m.script_top, -1) << "the wait for the hero ended";
    EXPECT_EQ(t.global(2), 160) << "two tiles west";
    EXPECT_EQ(t.entry(5).dir, walkabout::kWest);
}

TEST(HeroCommands, SettersClampOrIgnoreAsTheirRowsSay) {
    HeroScripts t;
    const struct {
        int number;
        std::int32_t h, value;
        int walker_or_entry;  // what should change
        int expected;
    } cases[] = {
        {53, 1, 7, 5, 3},  // facing abs(value) mod 4
        {53, 1, -5, 5, 1},   {53, 2, -32768, 10, 0},
        {25, 0, 1, 0, 2},  // frame 0 or 2
        {25, 0, 9, 0, 2},    {25, 0, -3, 0, 0},
        {81, 3, 10, 3, 10},  // speed 0..20
        {81, 3, 25, 3, 20},  {81, 3, -1, 3, 0},
        {96, 2, 12, 10, 12},  // height, the hero slot clamped rather than ignored
        {96, 7, 5, 15, 5},   {96, -2, -4, 0, -4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.number << " (" << c.h << ", " << c.value << ")");
        t.clear_heroes();
        EXPECT_EQ(t.call(c.number, {c.h, c.value}), c.value) << "no result";
        switch (c.number) {
            case 53:
                EXPECT_EQ(t.entry(c.walker_or_entry).dir, c.expected);
                break;
            case 25:
                EXPECT_EQ(t.walker(c.walker_or_entry).frame, c.expected);
                break;
            case 81:
                EXPECT_EQ(t.walker(c.walker_or_entry).speed, c.expected);
                break;
            default:
                EXPECT_EQ(t.entry(c.walker_or_entry).z, c.expected);
                for (int e = 0; e < walkabout::kTrailLength; ++e) {
                    if (e != c.walker_or_entry) {
                        EXPECT_EQ(t.entry(e).z, 0) << e;
                    }
                }
                break;
        }
    }
    // Out of range, the other setters leave every hero alone.
    for (const int number : {53, 25, 81}) {
        for (const std::int32_t h : {4, -1}) {
            t.clear_heroes();
            t.call(number, {h, 1});
            EXPECT_EQ(t.entry(0).dir, walkabout::kSouth) << number;
            EXPECT_EQ(t.walker(0).frame, 0) << number;
            EXPECT_EQ(t.walker(3).speed, walkabout::kDefaultWalkerSpeed) << number;
        }
    }
}

TEST(HeroCommands, ReadersGiveTheHerosTrailEntryAndMove) {
    HeroScripts t;
    t.clear_heroes();
    t.entry(10) = {.x = 59, .y = -30, .dir = walkabout::kWest};
    t.entry(11) = {.x = 999, .y = 999, .dir = walkabout::kNorth};
    t.walker(2).ygo = -4;
    const struct {
        int number;
        std::int32_t h;
        std::int32_t expected;
    } cases[] = {
        {102, 2, walkabout::kWest},
        {43, 2, 2},   // 59 / 20
        {44, 2, -1},  // -30 / 20 towards zero, not -2
        {138, 2, 59},
        {139, 2, -30},
        {116, 2, 1},
        {116, 1, 0},
        {102, 4, 4},  // ignored: the argument stays the result
        {43, -1, -1},
        {138, 4, 4},
        {116, 9, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.number << " (" << c.h << ")");
        EXPECT_EQ(t.call(c.number, {c.h}), c.expected);
    }
}

TEST(HeroCommands, PlacingOnATileMovesTheHerosFootstepsToo) {
    HeroScripts t;
    const auto fill = [&] {
        for (int e = 0; e < walkabout::kTrailLength; ++e) t.entry(e) = {.x = e, .y = e};
    };
    fill();
    t.call(87, {1, 6, -2});
    for (int e = 0; e < walkabout::kTrailLength; ++e) {
        const bool moved = e >= 5 && e <= 9;
        EXPECT_EQ(t.entry(e).x, moved ? 120 : e) << e;
        EXPECT_EQ(t.entry(e).y, moved ? -40 : e) << e;
    }
    fill();
    t.call(87, {3, 2, 3});
    EXPECT_EQ(t.entry(15).x, 40) << "the last hero has only its own entry";
    EXPECT_EQ(t.entry(15).y, 60);
    EXPECT_EQ(t.entry(14).x, 14);

    fill();
    t.call(135, {2, 33, -7});
    EXPECT_EQ(t.entry(10).x, 33);
    EXPECT_EQ(t.entry(10).y, -7);
    EXPECT_EQ(t.entry(11).x, 11) << "pixel placing moves the hero's entry only";

    fill();
    t.call(87, {4, 1, 1});
    t.call(135, {-1, 1, 1});
    for (int e = 0; e < walkabout::kTrailLength; ++e) EXPECT_EQ(t.entry(e).x, e) << e;
}

TEST(HeroCommands, CameraCommandsSetTheCameraWords) {
    HeroScripts t;
    const struct {
        int number;
        std::vector<std::int32_t> args;
        std::vector<std::int32_t> words;  // 45 onwards
    } cases[] = {
        {38, {2}, {0, 10}},
        {38, {9}, {0, 15}},  // the hero clamped
        {38, {-3}, {0, 0}},
        {39, {-2}, {1, 1}},      // instance 1
        {39, {0}, {1, 1}},       // definition 0's first instance
        {39, {-301}, {-7, -7}},  // names nothing: ignored
        {39, {5}, {-7, -7}},
        // Pan: ticks = 20 / speed x tiles, rounded halves to even.
        {40, {1, 3, 4}, {2, 1, 15, 4}},
        {40, {7, 1, 3}, {2, 3, 7, 3}},   // 6.67; the direction clamped
        {40, {-2, 1, 8}, {2, 0, 2, 8}},  // 2.5
        {40, {2, 3, 8}, {2, 2, 8, 8}},   // 7.5
        {40, {0, -4, 5}, {2, 0, 0, 5}},
        {40, {0, 2, 0}, {2, 0, 40, 0}},  // no speed: the ticks of speed 1, standing still
        {40, {0, 2, -6}, {2, 0, 40, 0}},
        // Glide so that the tile is in the middle of the screen, at abs(speed) both ways.
        {41, {10, 5, -4}, {3, 50, 10, 4, 4}},
        {41, {0, 0, 6}, {3, -150, -90, 6, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.number << " (" << c.args[0] << ")");
        for (int w = 45; w <= 49; ++w) t.word(w) = -7;
        t.call(c.number, c.args);
        for (std::size_t k = 0; k < c.words.size(); ++k) {
            EXPECT_EQ(t.word(45 + static_cast<int>(k)), c.words[k]) << "word " << 45 + k;
        }
        for (int w = 45 + static_cast<int>(c.words.size()); w <= 49; ++w) {
            EXPECT_EQ(t.word(w), -7) << "word " << w << " untouched";
        }
    }

    t.word(45) = 3;
    EXPECT_EQ(t.call(137, {-25, 333}), 333) << "no result";
    EXPECT_EQ(t.word(45), -1);
    EXPECT_EQ(t.call(142), -25);
    EXPECT_EQ(t.call(143), 333);
}

TEST(HeroCommands, TheTicksCarryOutPansGlidesAndFollowing) {
    HeroScripts t;
    // A pan of two tiles at 8 pixels lasts 5 ticks: 40 pixels, then the camera stops.
    t.call(137, {100, 50});
    t.game.globals.values[2] = -1;
    ASSERT_EQ(t.start(kPanAndWait), 1);
    for (int tick = 0; tick < 10 && t.m.script_top >= 0; ++tick) {
        ASSERT_TRUE(play::walkabout_tick(t.game));
    }
    EXPECT_EQ(t.m.script_top, -1) << "the wait for the camera ended";
    EXPECT_EQ(t.global(2), 140);
    EXPECT_EQ(t.word(45), -1);
    EXPECT_EQ(t.s.camera_y, 50);

    // A pan of no tiles is over at the next tick, rather than holding the camera in mode 2 and
    // a waiting script for good.
    t.call(40, {1, 0, 8});
    EXPECT_EQ(t.word(45), 2);
    walkabout::update_camera(t.game);
    EXPECT_EQ(t.word(45), -1);
    EXPECT_EQ(t.s.camera_x, 140) << "and it moved nothing";

    // A glide settles on the point that centres the tile.
    t.call(41, {12, 9, 7});
    for (int tick = 0; tick < 40 && t.word(45) == 3; ++tick) walkabout::update_camera(t.game);
    EXPECT_EQ(t.word(45), -1);
    EXPECT_EQ(t.s.camera_x, 12 * 20 - 150);
    EXPECT_EQ(t.s.camera_y, 9 * 20 - 90);

    // Following hero 1 and then the NPC, inside the map's edges.
    t.entry(5) = {.x = 400, .y = 200};
    t.call(38, {1});
    walkabout::update_camera(t.game);
    EXPECT_EQ(t.s.camera_x, 250);
    EXPECT_EQ(t.s.camera_y, 110);
    t.call(39, {-2});
    walkabout::update_camera(t.game);
    EXPECT_EQ(t.s.camera_x, 0) << "NPC at pixel 140, clamped";
    EXPECT_EQ(t.s.camera_y, 0);
}

TEST(HeroCommands, MapNumberAndSize) {
    HeroScripts t;
    EXPECT_EQ(t.call(80), 0);
    EXPECT_EQ(t.call(180), kMapWidth);
    EXPECT_EQ(t.call(181), kMapHeight);
}

TEST(HeroCommands, TilesAndPassabilityAreReadAndWrittenAtClampedPlaces) {
    HeroScripts t;
    EXPECT_EQ(t.call(97, {4, 6}), 9);
    EXPECT_EQ(t.call(99, {4, 6}), builder::kWallNorth | builder::kHarm);
    EXPECT_EQ(t.call(97, {0, 0}), 100);
    EXPECT_EQ(t.call(99, {0, 0}), 0);

    const struct {
        std::int32_t x, y, value;
        int at_x, at_y, stored;
    } cases[] = {
        {5, 7, 33, 5, 7, 33},       {-3, 2, 34, 0, 2, 34}, {99, -1, 35, 29, 0, 35},
        {40, 25, 300, 29, 19, 255}, {2, 30, -9, 2, 19, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.value);
        EXPECT_EQ(t.call(98, {c.x, c.y, c.value}), c.value) << "no result";
        EXPECT_EQ(t.call(100, {c.x, c.y, c.value}), c.value) << "no result";
        display::MapView view;
        display::set_map_view(view, t.game.map.tile_map, t.game.map.pass_map, 0, 0);
        EXPECT_EQ(display::read_map_tile(view, c.at_x, c.at_y), c.stored);
        EXPECT_EQ(display::read_pass_tile(view, c.at_x, c.at_y), c.stored);
        EXPECT_EQ(t.call(97, {c.x, c.y}), c.stored);
        EXPECT_EQ(t.call(99, {c.x, c.y}), c.stored);
    }
    EXPECT_EQ(t.call(97, {1, 1}), 100) << "its neighbours are unchanged";
}

TEST(HeroCommands, LoadingATileSetRestartsItsAnimation) {
    HeroScripts t;
    auto& m = t.game.map;
    ASSERT_EQ(t.page3(1, 1), kOwnTile0Colour);
    m.animation[0] = {.offset = 32, .step = 3, .delay = 2};
    m.animation[1] = {.offset = 16, .step = 1, .delay = 0};
    t.call(144, {1});
    EXPECT_EQ(t.page3(1, 1), kSecondTile0Colour);
    EXPECT_EQ(m.tile_animation[0], 5) << "the second set's patterns";
    EXPECT_EQ(m.tile_animation[20], 7);
    for (const auto& a : m.animation) {
        EXPECT_EQ(a.offset, 0);
        EXPECT_EQ(a.step, 0);
        EXPECT_EQ(a.delay, 0);
    }
    EXPECT_EQ(m.properties[walkabout::kMapTileset], 0) << "the map's header keeps its own set";

    m.animation[0].offset = 48;
    t.call(144, {-1});
    EXPECT_EQ(t.page3(1, 1), kOwnTile0Colour) << "a negative number: the map's own";
    EXPECT_EQ(m.tile_animation[0], 0);
    EXPECT_EQ(m.animation[0].offset, 0);
}

TEST(HeroCommands, MapHeaderWordsAndWhatTheirWritesChangeAtOnce) {
    HeroScripts t;
    auto& view = t.game.display.map;
    EXPECT_EQ(t.call(178, {4}), 12);
    EXPECT_EQ(t.call(178, {20}), 20) << "out of range: no result";
    EXPECT_EQ(t.call(178, {-1}), -1);

    EXPECT_EQ(t.call(179, {8, 66}), 66) << "no result";
    EXPECT_EQ(t.game.map.properties[8], 66);
    EXPECT_EQ(t.call(178, {8}), 66);
    t.call(179, {20, 5});
    t.call(179, {-1, 5});
    EXPECT_EQ(t.game.map.properties[20], 0) << "out of range: nothing written";

    // The edge tile shows outside the map once the edge mode asks for it, and follows its word
    // only while it does.
    ASSERT_EQ(view.outside, -1);
    t.call(179, {6, 17});
    EXPECT_EQ(view.outside, -1) << "edge mode 0 wraps";
    t.call(179, {5, 2});
    EXPECT_EQ(view.outside, 17);
    t.call(179, {6, 18});
    EXPECT_EQ(view.outside, 18);
    t.call(179, {5, 1});
    EXPECT_EQ(view.outside, -1);

    // The music word: a song, then silence, as on arrival.
    t.call(179, {1, 4});
    EXPECT_EQ(t.game.music.current_song, 3);
    data::set_bit(t.game.general_data, data::kGenSuspendBits, data::kSuspendMapMusic, 1);
    t.call(179, {1, 7});
    EXPECT_EQ(t.game.music.current_song, 3) << "scripts hold the map's music";
}

TEST(HeroCommands, BackdropsReplaceTheTileSetUntilHidden) {
    HeroScripts t;
    ASSERT_EQ(t.word(data::kGenBackdropCount), 2);
    const struct {
        std::int32_t backdrop;
        int word50;
        int colour;
    } cases[] = {
        {1, 2, kBackdropColour[1]}, {0, 1, kBackdropColour[0]},
        {9, 2, kBackdropColour[1]},  // clamped to the last backdrop
        {-1, 0, kOwnTile0Colour},    // none: the tile set again
        {-40, 0, kOwnTile0Colour},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.backdrop);
        EXPECT_EQ(t.call(32, {c.backdrop}), c.backdrop) << "no result";
        EXPECT_EQ(t.word(data::kGenScriptBackdrop), c.word50);
        EXPECT_EQ(t.page3(1, 1), c.colour);
    }
    t.call(32, {0});
    EXPECT_EQ(t.call(33), 0) << "no arguments, no result";
    EXPECT_EQ(t.word(data::kGenScriptBackdrop), 0);
    EXPECT_EQ(t.page3(1, 1), kOwnTile0Colour);

    // The frame shows the backdrop instead of the map.
    t.call(32, {1});
    walkabout::display_walkabout(t.game);
    EXPECT_EQ(display::get_pixel(t.game.display.video, 200, 20, t.game.display.video.draw_page),
              kBackdropColour[1]);
}

TEST(HeroCommands, MinimapShowsTheMapUntilAKeyAndTheScriptGoesOn) {
    HeroScripts t;
    t.game.globals.values[1] = -1;
    ASSERT_EQ(t.start(151), 1);
    t.run();
    EXPECT_EQ(t.m.script_top, -1);
    EXPECT_EQ(t.global(1), 0);
    // The map's top-left tile (tile 100, all in colour 100) is sampled to the left of and above
    // the middle of the screen by half the map's size.
    const auto& video = t.game.display.video;
    EXPECT_EQ(display::get_pixel(video, 160 - kMapWidth / 2, 100 - kMapHeight / 2, video.show_page),
              100);
    EXPECT_EQ(display::get_pixel(video, 160 + 4 - kMapWidth / 2, 100 + 6 - kMapHeight / 2,
                                 video.show_page),
              9);
}

}  // namespace
}  // namespace vellum::interpreter
