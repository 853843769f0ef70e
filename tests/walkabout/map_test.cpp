// Making a map current: the lumps it is read from, the tables they fill, and maps whose data
// does not fit.

#include "walkabout/map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "data/bits.h"
#include "display/font.h"
#include "display/text.h"
#include "support/game_fixture.h"
#include "support/loaded_game.h"
#include "support/quiet_platform.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"
#include "walkabout/drawing.h"
#include "walkabout/movement.h"

namespace vellum::walkabout {
namespace {

namespace fs = std::filesystem;

using LumpEdit = std::function<void(builder::GameSource&, std::vector<builder::Lump>&)>;

// The game as the builder makes it, after an optional edit of its lumps, loaded and started.
struct Started {
    // Holds only the built archive. The loaded game has a directory of its own, which is where the
    // debug log is read from.
    test::TempDir dir;
    std::unique_ptr<test::LoadedGame> loaded;

    // Starting the game already prepares the start map, so whatever an edit breaks is met inside
    // this constructor. A test that expects a notice must therefore pass the key presses in
    // events, as the notice waits for one.
    Started(builder::GameSource& source, const LumpEdit& edit = {},
            std::vector<platform::TimelineEvent> events = {}) {
        // The edit works on the finished lumps, which lets a test make damage that the source
        // itself cannot express, such as a lump that is gone.
        auto lumps = builder::build_lumps(source);
        if (edit) edit(source, lumps);
        builder::write_archive(dir / "game.rpg", lumps);
        loaded = test::load_game(dir / "game.rpg", std::move(events));
        test::start_new_game(loaded->game);
    }
    game::Game& game() { return loaded->game; }
    std::string debug_log() const { return test::read_file(loaded->dir / "g_debug.txt"); }
};

// Overwrites one 16-bit word of a lump: 7 bytes come before the words, and each has its low byte
// first. Word 1 is at bytes 9 and 10, and -3 is stored as 0xFD 0xFF. The block must already be
// long enough.
void set_word(std::string& block, int word, int value) {
    const auto at = static_cast<std::size_t>(7 + 2 * word);
    block[at] = static_cast<char>(value & 0xFF);
    block[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

using test::shows_text;

TEST(MapLumpName, TwoDigitExtensionsBelowMapHundredThenFilesInTheWorkingDirectory) {
    test::QuietPlatform platform;
    game::Game game{platform};
    game.game_prefix = "/play/work/game";
    game.working_directory = "/play/work";
    // 99 and 100 stand on either side of the change. From 100 on, the number becomes the file's
    // name in the working directory and the game's prefix is dropped.
    const struct {
        int map;
        char kind;
        std::string name;
    } cases[] = {
        {0, 't', "/play/work/game.t00"},  {7, 't', "/play/work/game.t07"},
        {7, 'p', "/play/work/game.p07"},  {42, 'e', "/play/work/game.e42"},
        {99, 'd', "/play/work/game.d99"}, {100, 'l', "/play/work/100.l"},
        {123, 't', "/play/work/123.t"},   {123, 'n', "/play/work/123.n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(map_lump_name(game, c.map, c.kind), c.name) << c.map << c.kind;
    }
}

TEST(PrepareMap, MapsSevenAndOneHundredTwentyThreeReadTheirOwnLumps) {
    builder::GameSource source;
    // 124 maps make 123 the last, so the two maps tested use the two ways of naming lumps.
    source.maps.resize(124);
    source.maps[7].tile(0, 0) = 77;
    // The wall is set on another tile than the picture, so reading one layer in place of the other
    // would be noticed.
    source.maps[7].pass(1, 0) = builder::kWallEast;
    source.maps[123] = builder::Map(12, 9);
    source.maps[123].tile(0, 0) = 123;
    source.maps[123].pass(1, 0) = builder::kHarm;
    Started started(source);
    auto& game = started.game();
    // Without the file, prepare_map would stop at a notice that waits for a key, and no key is
    // given here.
    ASSERT_TRUE(fs::exists(game.working_directory / "123.t"));

    const struct {
        int map;
        int tile, pass, width;
    } cases[] = {{7, 77, builder::kWallEast, 16}, {123, 123, builder::kHarm, 12}};
    for (const auto& c : cases) {
        // prepare_map takes the map's number from map.current, so it has to be set first.
        game.map.current = c.map;
        prepare_map(game);
        EXPECT_EQ(map_width(game.map), c.width) << c.map;
        EXPECT_EQ(display::read_map_tile(game.display.map, 0, 0), c.tile) << c.map;
        EXPECT_EQ(display::read_pass_tile(game.display.map, 1, 0), c.pass) << c.map;
    }
    EXPECT_EQ(started.debug_log(), "") << "every lump was found";
}

TEST(PrepareMap, PlacementsBecomePixelsWhileDoorRowsKeepTheirPlusOne) {
    builder::GameSource source;
    auto& map = source.maps[0];
    map.npc_definitions = {{.speed = 3}, {.speed = 4}};
    map.npcs = {{.x = 3, .y = 4, .definition = 0, .dir = 1}, {.x = 0, .y = 0, .definition = 1}};
    map.doors = {{.x = 2, .y = 4}, {.x = 7, .y = 1, .exists = false}, {.x = 9, .y = 0}};
    map.name = "Harbour";
    map.properties.name_ticks = 25;
    Started started(source);
    auto& m = started.game().map;

    // Stored row 5 is tile row 4.
    EXPECT_EQ(npc_field(m, kNpcX, 0), 60);
    EXPECT_EQ(npc_field(m, kNpcY, 0), 80);
    // An NPC's id is its definition plus one, which leaves 0 for an empty slot.
    EXPECT_EQ(npc_field(m, kNpcId, 0), 1);
    EXPECT_EQ(npc_field(m, kNpcDir, 0), 1);
    EXPECT_EQ(npc_field(m, kNpcY, 1), 0);
    EXPECT_EQ(npc_field(m, kNpcId, 2), 0) << "an empty slot";
    EXPECT_EQ(npc_definition(m, 0, kNpcSpeed), 10) << "3 would never land on a tile";
    EXPECT_EQ(npc_definition(m, 1, kNpcSpeed), 4);

    // The door table keeps columns from 0, rows from 100 and the exists bits from word 200. Door 1
    // keeps its place although its bit is clear, so code must test the bit and not the position.
    EXPECT_EQ(m.doors[0], 2);
    EXPECT_EQ(m.doors[100], 5) << "rows stay one more than the tile row";
    EXPECT_EQ(m.doors[101], 2);
    EXPECT_EQ(m.doors[102], 1);
    EXPECT_EQ(data::read_bit(m.doors, 200, 0), 1);
    EXPECT_EQ(data::read_bit(m.doors, 200, 1), 0);
    EXPECT_EQ(data::read_bit(m.doors, 200, 2), 1);
    EXPECT_EQ(data::read_bit(m.doors, 200, 3), 0);

    EXPECT_EQ(started.game().walkabout.map_name, "Harbour");
    EXPECT_EQ(started.game().walkabout.name_timer, 25);
}

// Each field the builder writes is read back by the name the walkabout uses for it.
TEST(PrepareMap, EveryNpcDefinitionFieldReadsBackByItsName) {
    builder::GameSource source;
    auto& map = source.maps[0];
    // The values are read from definition 1, so a wrong distance between definitions shows too.
    // They run upwards and differ, which exposes swapped fields. Speed is 4 instead of 14 because
    // a speed that does not divide a tile's 20 pixels is replaced on loading.
    map.npc_definitions = {{},
                           {.picture = 11,
                            .palette = 12,
                            .move_type = 13,
                            .speed = 4,
                            .text_box = 15,
                            .facing = 16,
                            .item = 17,
                            .push_type = 18,
                            .activation = 19,
                            .appear_tag_1 = 20,
                            .appear_tag_2 = 21,
                            .one_time = 22,
                            .script = 23,
                            .script_arg = 24,
                            .vehicle = 25}};
    Started started(source);
    const struct {
        NpcField field;
        int value;
    } kCases[] = {{kNpcPicture, 11},    {kNpcPalette, 12},    {kNpcMoveType, 13},
                  {kNpcSpeed, 4},       {kNpcTextBox, 15},    {kNpcFacing, 16},
                  {kNpcItem, 17},       {kNpcPushType, 18},   {kNpcActivation, 19},
                  {kNpcAppearTag1, 20}, {kNpcAppearTag2, 21}, {kNpcOneTime, 22},
                  {kNpcScript, 23},     {kNpcScriptArg, 24},  {kNpcVehicle, 25}};
    for (const auto& c : kCases) {
        EXPECT_EQ(npc_definition(started.game().map, 1, c.field), c.value) << c.field;
    }
}

TEST(PrepareMap, OlderGamesKeepTheDoorTableTheyHad) {
    builder::GameSource source;
    // For a game of this version the doors are not read, although the source has one, and the
    // table stays zero as it was.
    source.general.format_version = 1;
    source.maps[0].doors = {{.x = 2, .y = 4}};
    // A key for the version notice.
    Started started(source, {}, {{0, platform::TimelineAction::Tap, 57}});
    auto& m = started.game().map;
    EXPECT_EQ(m.doors[0], 0);
    EXPECT_EQ(m.doors[100], 0);
    EXPECT_EQ(data::read_bit(m.doors, 200, 0), 0);
}

TEST(PrepareMap, ANameOfSixtyCharactersShowsThirtyNine) {
    builder::GameSource source;
    std::string name;
    // The letters run through the alphabet, so a name cut at the wrong end would differ from the
    // first 39 and not just be the wrong length.
    for (int i = 0; i < 60; ++i) name += static_cast<char>('A' + i % 26);
    source.maps[0].name = name;
    Started started(source);
    EXPECT_EQ(started.game().walkabout.map_name, name.substr(0, 39));
}

TEST(PrepareMap, AfterABattleNpcsStayPutAndTheNameIsNotShownAgain) {
    builder::GameSource source;
    auto& map = source.maps[0];
    // The NPC appears only while tag 5 is on. Until then its id is kept but negated, -1 for
    // definition 0, so hiding it loses nothing.
    map.npc_definitions = {{.appear_tag_1 = 5}};
    map.npcs = {{.x = 3, .y = 4}};
    map.properties.name_ticks = 25;
    Started started(source);
    auto& game = started.game();
    EXPECT_EQ(npc_field(game.map, kNpcId, 0), -1) << "hidden while tag 5 is off";

    // 71 is no multiple of 20 and cannot come from the stored placement, so finding it again
    // proves that the NPC was not placed anew. The timer's 3 does the same for the name.
    npc_field(game.map, kNpcX, 0) = 71;
    game.walkabout.name_timer = 3;
    data::set_bit(game.tags, 0, 5, 1);
    game.map.after_battle = true;
    prepare_map(game);
    EXPECT_EQ(npc_field(game.map, kNpcX, 0), 71);
    EXPECT_EQ(npc_field(game.map, kNpcId, 0), 1) << "tags are still checked";
    EXPECT_EQ(game.walkabout.name_timer, 3);
    EXPECT_FALSE(game.map.after_battle);

    // The first call cleared after_battle, so this one is an ordinary entry: the NPC returns to 3
    // * 20 = 60 and the name's time starts again.
    prepare_map(game);
    EXPECT_EQ(npc_field(game.map, kNpcX, 0), 60);
    EXPECT_EQ(game.walkabout.name_timer, 25);
}

TEST(PrepareMap, AfterALoadTheTrailIsRebuiltAndTheLeaderStopped) {
    builder::GameSource source;
    Started started(source);
    auto& game = started.game();
    auto& s = game.walkabout;
    // The four walkers stand at entries 0, 5, 10 and 15, and the entries between them are what has
    // to be rebuilt.
    s.trail[0] = {40, 40, kEast, 0};
    s.trail[5] = {20, 40, kEast, 0};
    s.trail[10] = {0, 40, kSouth, 0};
    s.trail[15] = {0, 20, kSouth, 0};
    // The leader is given an unfinished step and a speed of 10; both must be gone after the load.
    s.walkers[0] = {.xgo = 12, .ygo = 0, .speed = 10};
    game.map.after_load = true;
    prepare_map(game);
    EXPECT_EQ(s.trail[0].x, 40) << "the walkers' own entries are kept";
    // The path runs 5 pixels an entry from the walker in front: 40 - 3 * 5 = 25, in x here and in
    // y for entry 13.
    EXPECT_EQ(s.trail[3].x, 25);
    EXPECT_EQ(s.trail[13].y, 25);
    EXPECT_EQ(s.walkers[0].xgo, 0);
    EXPECT_EQ(s.walkers[0].speed, 4);
    EXPECT_FALSE(game.map.after_load);

    // The flag is used up by now, so the trail is no longer spared and every entry moves to the
    // leader's place.
    prepare_map(game);
    for (const auto& e : s.trail) EXPECT_EQ(e.x, 40) << "an ordinary entry gathers the party";
}

TEST(PrepareMap, MissingLumpsAreNoticedByNameAndMapNumber) {
    const struct {
        char kind;
        std::string message;
    } cases[] = {
        {'t', "Oh no! Map3 tilemap is missing"},
        {'p', "Oh no! Map3 passabilitymap is missing"},
        {'e', "Oh no! Map3 foemap is missing"},
        {'l', "Oh no! Map3 NPC locations are missing"},
        {'n', "Oh no! Map3 NPC definitions are missing"},
    };
    for (const auto& c : cases) {
        builder::GameSource source;
        source.maps.resize(4);
        source.general.start_map = 3;
        // The map needs an NPC and a definition, so that placing one is what a missing lump
        // prevents.
        source.maps[3].npc_definitions = {{}};
        source.maps[3].npcs = {{.x = 2, .y = 2}};
        source.general.start_x = 5;
        source.general.start_y = 4;
        // Takes out the one lump of map 3 that the case names and leaves the others whole, so one
        // notice is due.
        const auto remove = [&](builder::GameSource& s, std::vector<builder::Lump>& lumps) {
            builder::remove_lump(lumps, builder::map_lump_name(s, 3, c.kind));
        };
        // The notice waits for a key; any key but Esc goes on. A second notice would take the
        // later keys.
        Started started(source, remove,
                        {{0, platform::TimelineAction::Tap, 57},
                         {10000, platform::TimelineAction::Tap, 57},
                         {20000, platform::TimelineAction::Tap, 57}});
        auto& game = started.game();
        const auto page = display::page_pixels(game.display.video, 0);
        EXPECT_TRUE(shows_text(page, c.message, display::center_text_x(c.message, 160) + 1, 21, 15))
            << c.message;
        // The clock would have to run on to 10000 to reach the second key, so it still stands at 0
        // only if nothing waited again.
        EXPECT_EQ(started.loaded->platform.now_ms(), 0) << "one notice, one key";
        if (c.kind == 't') {
            EXPECT_EQ(map_width(game.map), 1) << "a cleared layer is played as one tile";
            EXPECT_EQ(map_height(game.map), 1);
            // The start at 5, 4 lies outside a map of one tile, so the party is brought back to
            // its only place.
            EXPECT_EQ(game.walkabout.trail[0].x, 0) << "the party stands on it";
        }
        if (c.kind == 'l') {
            EXPECT_EQ(npc_field(game.map, kNpcId, 0), 0) << "nothing was placed";
        }
    }
}

// A map without NPC locations keeps the last map's NPCs as they stood: in pixels already,
// not scaled by 20 once more.
TEST(PrepareMap, WithoutNpcLocationsTheLastNpcsStayWhereTheyStood) {
    builder::GameSource source;
    source.maps.resize(2);
    source.maps[0].npc_definitions = {{}};
    source.maps[0].npcs = {{.x = 2, .y = 3}};
    Started started(source,
                    [](builder::GameSource& s, std::vector<builder::Lump>& lumps) {
                        builder::remove_lump(lumps, builder::map_lump_name(s, 1, 'l'));
                    },
                    {{0, platform::TimelineAction::Tap, 57}});
    auto& game = started.game();
    // Map 0 must have placed its NPC first, at 2 * 20 = 40, or there would be nothing to keep.
    // Scaling it a second time would give 800.
    ASSERT_EQ(npc_field(game.map, kNpcX, 0), 40);
    game.map.current = 1;
    // Map 1 lacks its NPC locations, and the one key given to Started answers the notice for that.
    prepare_map(game);
    EXPECT_EQ(npc_field(game.map, kNpcX, 0), 40);
    EXPECT_EQ(npc_field(game.map, kNpcY, 0), 60);
}

TEST(PrepareMap, SizesBeyondTheLayersArePlayedAsFarAsTheyFit) {
    // A layer holds at most 32002 tiles. Width is limited first and height then gets what is left:
    // 32002 / 300 is 106, and a width of 32002 leaves one row. Zero and negative sizes become 1,
    // while 160 x 200 is 32000 tiles and is played as it is.
    const struct {
        int width, height;
        int played_width, played_height;
    } cases[] = {
        {300, 300, 300, 106}, {32767, 2, 32002, 1}, {0, 5, 1, 5},
        {5, 0, 5, 1},         {-3, -40, 1, 1},      {160, 200, 160, 200},
    };
    for (const auto& c : cases) {
        builder::GameSource source;
        source.general.start_x = 7;
        source.general.start_y = 5;
        const auto resize = [&](builder::GameSource& s, std::vector<builder::Lump>& lumps) {
            // All three layers claim the same size, and only the size words change: the tiles
            // behind them stay as they were built.
            for (char kind : {'t', 'p', 'e'}) {
                auto& block = builder::find_lump(lumps, builder::map_lump_name(s, 0, kind))->data;
                set_word(block, 0, c.width);
                set_word(block, 1, c.height);
            }
        };
        Started started(source, resize);
        auto& game = started.game();
        const std::string claim = std::to_string(c.width) + " x " + std::to_string(c.height);
        EXPECT_EQ(map_width(game.map), c.played_width) << claim;
        EXPECT_EQ(map_height(game.map), c.played_height) << claim;
        const bool fits = c.width == c.played_width && c.height == c.played_height;
        // The log line must be there when the size was changed and absent when it fits, so the 160
        // x 200 case checks that nothing is reported without cause.
        EXPECT_EQ(started.debug_log().find("claims " + claim + " tiles; playing it as " +
                                           std::to_string(c.played_width) + " x " +
                                           std::to_string(c.played_height)) != std::string::npos,
                  !fits)
            << started.debug_log();

        // The party is kept inside what is played, and everything the tick reads stays within the
        // tables: walk to the far corner, draw, and read its zone.
        auto& s = game.walkabout;
        EXPECT_LE(s.trail[0].x, (c.played_width - 1) * 20) << claim;
        EXPECT_LE(s.trail[0].y, (c.played_height - 1) * 20) << claim;
        s.trail[0].x = (c.played_width - 1) * 20;
        s.trail[0].y = (c.played_height - 1) * 20;
        // A step south from the last row has to be stopped at the edge. Six ticks are more than a
        // tile takes at speed 4, so a step that was let through would be finished by then.
        start_step(s, kSouth);
        for (int t = 0; t < 6; ++t) movement_step(game);
        EXPECT_EQ(s.trail[0].y, (c.played_height - 1) * 20) << claim;
        display_walkabout(game);
        EXPECT_EQ(foe_zone(game.map, c.played_width - 1, c.played_height - 1), 0) << claim;
        // One column past the edge is outside the map and must read as zone 0 instead of as the
        // next row's first tile.
        EXPECT_EQ(foe_zone(game.map, c.played_width, 0), 0) << claim;
    }
}

TEST(PrepareMap, NpcsNamingDefinitionsBeyondTheThirtySixAreLeftOut) {
    builder::GameSource source;
    auto& map = source.maps[0];
    map.npc_definitions.resize(36);
    // Definition 35 is the last of the 36 and 36 is the first beyond. -38 is stored as -37, which
    // looks like a hidden NPC's id, so the check has to go by the size of the number and not just
    // its sign.
    map.npcs = {{.x = 1, .y = 1, .definition = 35},
                {.x = 2, .y = 1, .definition = 36},
                {.x = 3, .y = 1, .definition = 32000},
                {.x = 4, .y = 1, .definition = -38}};
    Started started(source);
    auto& game = started.game();
    EXPECT_EQ(npc_field(game.map, kNpcId, 0), 36);
    EXPECT_EQ(npc_field(game.map, kNpcId, 1), 0);
    EXPECT_EQ(npc_field(game.map, kNpcId, 2), 0);
    EXPECT_EQ(npc_field(game.map, kNpcId, 3), 0);
    EXPECT_NE(started.debug_log().find("Map 0: 3 NPCs name a definition beyond the 36; left out"),
              std::string::npos)
        << started.debug_log();
    // The one that is left is drawn from the last slot, and walking into it is blocked.
    auto& s = game.walkabout;
    // Puts the leader one tile south of the NPC at 1, 1 and facing it, so the step north has to
    // leave y at 40.
    s.trail[0] = {20, 40, kNorth, 0};
    start_step(s, kNorth);
    movement_step(game);
    EXPECT_EQ(s.trail[0].y, 40);
    display_walkabout(game);
}

TEST(PrepareMap, PlacesOutsideTheMapAndPicturesBeyondTheLumpDrawNothing) {
    builder::GameSource source;
    // The start is off the map on both axes, and the pictures 7 and 9 are not in the game. The
    // second definition's picture 0 is, which gives the check of the sprite page something to
    // find.
    source.general.start_x = 100;
    source.general.start_y = -5;
    source.heroes[0].walk_picture = 7;
    auto& map = source.maps[0];
    map.npc_definitions = {{.picture = 9}, {.picture = 0}};
    map.npcs = {{.x = 50, .y = -5, .definition = 1}, {.x = 2, .y = 2, .definition = 0}};
    Started started(source);
    auto& game = started.game();
    auto& s = game.walkabout;
    EXPECT_EQ(s.trail[0].x, 15 * 20) << "the first step pulls the party in from outside";
    EXPECT_EQ(s.trail[0].y, 0);
    EXPECT_EQ(npc_field(game.map, kNpcX, 0), 1000) << "NPCs are kept where they were put";
    EXPECT_EQ(npc_field(game.map, kNpcY, 0), -100);
    EXPECT_NE(started.debug_log().find(
                  "Map 0: 1 NPC definitions name a walkabout picture the game does not have"),
              std::string::npos)
        << started.debug_log();
    EXPECT_NE(started.debug_log().find("The hero in party slot 0 has walkabout picture 7, which "
                                       "the game does not have"),
              std::string::npos);

    // The party's pictures fill slots 0 to 3 of this page and the NPC definitions follow from slot
    // 4, so definition 1 is slot 5.
    const auto sprites = display::page_pixels(game.display.video, kSpritePage);
    // A slot is a band of kSpriteSlotRows full rows of 320 pixels, and it counts as lit if one
    // pixel in it is not 0.
    const auto rows_lit = [&](int slot) {
        const auto first = sprites.begin() + slot * kSpriteSlotRows * 320;
        return std::any_of(first, first + kSpriteSlotRows * 320, [](auto p) { return p != 0; });
    };
    EXPECT_FALSE(rows_lit(0)) << "the hero's picture is not in the lump";
    EXPECT_FALSE(rows_lit(4)) << "nor definition 0's";
    EXPECT_TRUE(rows_lit(5)) << "definition 1's is";

    // This frame also has an NPC far outside the map at 1000, -100, which must not disturb the
    // drawing.
    display_walkabout(game);
    // The leader is at the top of a map 320 pixels wide, so the camera rests at 0, 0 and map
    // pixels are screen pixels. The point 50, 50 lies inside the tile at 40, 40.
    const auto page = display::page_pixels(game.display.video, game.display.video.draw_page);
    // Numbered tiles: tile 0 is colour 0 and the numbered sprite's frames are colours 1 to 8.
    EXPECT_EQ(page[static_cast<std::size_t>(50 * 320 + 50)], 0)
        << "definition 0 stands at 40, 40 without a picture";
}

}  // namespace
}  // namespace vellum::walkabout
