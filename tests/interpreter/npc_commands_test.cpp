// The NPC commands run from compiled scripts: references and what they name, walking, turning
// and placing, the find and count commands, creating and freeing instances, the definition
// fields with the sprites they reload, and a scripted walk carried out on the map by the
// walkabout's own ticks.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "data/bits.h"
#include "data/general_data.h"
#include "display/pages.h"
#include "interpreter/commands.h"
#include "play/walkabout_loop.h"
#include "script/triggers.h"
#include "support/script_game.h"
#include "walkabout/map.h"
#include "walkabout/npcs.h"

namespace vellum::interpreter {

using namespace script;

namespace {

using test::ScriptGame;
using walkabout::kNpcDir;
using walkabout::kNpcFrame;
using walkabout::kNpcId;
using walkabout::kNpcX;
using walkabout::kNpcXgo;
using walkabout::kNpcY;
using walkabout::kNpcYgo;

constexpr int kHiddenTag = 50;  // never set: definition 1's NPCs stay hidden

// Definitions 0..5; definition 1 is hidden by a tag that is off, definition 2 has no NPC.
// Instance 0 is free; 1 and 2 are definition 5 at tile (4, 2), 3 is definition 1 there too
// (hidden), 4 is definition 0 at tile (6, 2).
builder::GameSource npc_source(const std::string& scripts) {
    auto source = test::script_game(scripts);
    auto& map = source.maps[0];
    map.npc_definitions.resize(6);
    map.npc_definitions[1].appear_tag_1 = kHiddenTag;
    map.npc_definitions[2].script_arg = 22;
    map.npc_definitions[5].script_arg = 77;
    // Each entry is tile x, tile y and definition. Instances 1 and 2 share a definition and a tile
    // so that the tests can tell "the first of definition 5" from "some NPC of definition 5".
    map.npcs = {{0, 0, -1}, {4, 2, 5}, {4, 2, 5}, {4, 2, 1}, {6, 2, 0}};
    return source;
}

// One script per case, numbered from 1 in the order given.
std::string numbered_scripts(const std::vector<std::string>& bodies) {
    std::string out;
    for (std::size_t k = 0; k < bodies.size(); ++k) {
        // Script ids start at 1, so the body at index k is run as script k + 1.
        out += "script " + std::to_string(k + 1) + " { " + bodies[k] + " }\n";
    }
    return out;
}

// Adds direct access to the map's NPC arrays, so a test can set up or check an instance without
// going through the commands under test.
struct NpcScripts : ScriptGame {
    using ScriptGame::ScriptGame;
    std::int32_t& at(int array, int i) { return walkabout::npc_field(game.map, array, i); }
    std::int32_t definition(int d, int word) {
        // Definitions lie one after another in a flat array of 15 words each: word 13 of
        // definition 5 is at 5 * 15 + 13 = 88.
        return game.map.npc_definitions[static_cast<std::size_t>(d * 15 + word)];
    }
    void run_script(int id) {
        // A failed ASSERT leaves only this helper, not the calling test, so checks after the call
        // still run.
        ASSERT_EQ(start(id), kScriptStarted);
        run();
        // A script_top of -1 means the script stack is empty, so the script finished and is not
        // waiting on anything.
        ASSERT_EQ(m.script_top, -1) << "script " << id << " ran to its end";
    }
};

// A reference of 0 or more is a definition number and stands for its first present instance; a
// negative one names an instance directly as -(instance + 1). So 5 and -2 both reach instance 1,
// -3 is its twin, -4 the hidden instance 3, and -1 the free instance 0. The value -301 would be
// instance 300, one past the last.
TEST(NpcCommands, ReferencesNameInstancesAndTheFirstOfADefinition) {
    // Each result goes to global k + 1; an ignored command leaves its last argument there.
    const struct {
        // Fields are read from the definition, so they need no NPC on the map: definition 2 gives
        // 22 for word 13 although nobody uses it, and hidden instance 3 gives its tag 50 for word
        // 9. Words outside 0..14 are ignored.
        const char* expr;
        std::int32_t result;
    } cases[] = {
        {"npc_definition(5)", 5},       {"npc_definition(-3)", 5},
        {"npc_definition(-4)", 1},      {"npc_definition(-1)", -1},
        {"npc_definition(1)", -1},      {"npc_definition(2)", -1},
        {"npc_definition(36)", -1},     {"npc_definition(-301)", -1},
        {"npc_copy(5, 0)", -2},         {"npc_copy(5, 1)", -3},
        {"npc_copy(5, 2)", 0},          {"npc_copy(5, -1)", 0},
        {"npc_copy(1, 0)", 0},          {"npc_copy(36, 0)", 0},
        {"npc_copy(-1, 0)", 0},         {"count_npcs(5)", 2},
        {"count_npcs(0)", 1},           {"count_npcs(1)", 0},
        {"count_npcs(2)", 0},           {"count_npcs(36)", 0},
        {"count_npcs(-1)", 0},          {"npc_pixel_x(5)", 80},
        {"npc_pixel_y(-2)", 40},        {"npc_facing(5)", 2},
        {"npc_facing(36)", 36},         {"npc_facing(2)", 2},
        {"npc_pixel_x(-301)", -301},    {"npc_is_still(5)", 1},
        {"npc_is_moving(5)", 0},        {"npc_is_still(36)", 36},
        {"read_npc_field(5, 13)", 77},  {"read_npc_field(-2, 13)", 77},
        {"read_npc_field(-4, 9)", 50},  {"read_npc_field(2, 13)", 22},
        {"read_npc_field(5, 3)", 4},    {"read_npc_field(-1, 13)", 13},
        {"read_npc_field(36, 13)", 13}, {"read_npc_field(5, 15)", 15},
        {"read_npc_field(5, -1)", -1},  {"read_npc_field(-301, 0)", 0},
    };
    std::string body;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        // One script evaluates the whole table. That works because the expressions only read the
        // map, so no case can disturb the next.
        body += "assign(global " + std::to_string(k + 1) + ", " + cases[k].expr + "); ";
    }
    NpcScripts t(npc_source(numbered_scripts({body})));
    // The id array holds the definition plus one, negated while the NPC is hidden, and 0 for a
    // free instance. Definition 1 is therefore -2 here, and a present NPC of definition 5 is 6.
    ASSERT_EQ(t.at(kNpcId, 3), -2) << "hidden by its tag";
    t.run_script(1);
    EXPECT_TRUE(t.errors().empty());
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        EXPECT_EQ(t.global(static_cast<int>(k + 1)), cases[k].result) << cases[k].expr;
    }
}

TEST(NpcCommands, WalkTurnAndPlaceChangeOnlyTheNamedInstance) {
    struct State {
        // These defaults are the state that the loop below restores: tile (4, 2) times 20 pixels
        // is (80, 40), and id 6 is definition 5 plus one.
        std::int32_t x = 80, y = 40, dir = 2, frame = 1, xgo = 0, ygo = 0, id = 6;
    };
    // Builds the expected state from the defaults, so a case spells out only the fields that its
    // command may change.
    const auto with = [](auto change) {
        State s;
        change(s);
        return s;
    };
    const State same;
    // Walks are given in tiles and stored in pixels: three tiles north make ygo 60, two east make
    // xgo -40. A walk in a direction outside 0..3 is ignored, while set_npc_facing folds any
    // number into 0..3 as abs(n) mod 4, so -7 becomes 3 and 5 becomes 1. A script's frame is held
    // to 0 or 1 and stored doubled, so 7 gives 2 and -3 gives 0.
    const struct {
        const char* code;
        State after;
    } cases[] = {
        // The walkers' signs: ygo > 0 north, xgo > 0 west.
        {"walk_npc(5, 0, 3)", with([](State& s) { s.dir = 0, s.ygo = 60; })},
        {"walk_npc(5, 1, 2)", with([](State& s) { s.dir = 1, s.xgo = -40; })},
        {"walk_npc(-2, 2, 1)", with([](State& s) { s.ygo = -20; })},
        {"walk_npc(5, 3, 2)", with([](State& s) { s.dir = 3, s.xgo = 40; })},
        {"walk_npc(5, 0, -1)", with([](State& s) { s.dir = 0, s.ygo = -20; })},
        {"walk_npc(5, 4, 2)", same},
        {"walk_npc(5, -1, 2)", same},
        {"walk_npc(36, 0, 1)", same},
        {"walk_npc(2, 0, 1)", same},
        {"set_npc_facing(5, -7)", with([](State& s) { s.dir = 3; })},
        {"set_npc_facing(5, 5)", with([](State& s) { s.dir = 1; })},
        {"set_npc_facing(-301, 1)", same},
        {"set_npc_frame(5, 1)", with([](State& s) { s.frame = 2; })},
        {"set_npc_frame(5, 7)", with([](State& s) { s.frame = 2; })},
        {"set_npc_frame(5, -3)", with([](State& s) { s.frame = 0; })},
        {"place_npc(5, 6, 7)", with([](State& s) { s.x = 120, s.y = 140; })},
        {"place_npc(5, -2, 0)", with([](State& s) { s.x = -40, s.y = 0; })},
        {"place_npc_pixel(-2, -5, 13)", with([](State& s) { s.x = -5, s.y = 13; })},
        {"place_npc(37, 1, 1)", same},
        {"change_npc(5, 3)", with([](State& s) { s.id = 4; })},
        {"change_npc(5, 36)", same},
        {"change_npc(5, -1)", same},
        {"free_npc(5)", with([](State& s) { s.id = 0; })},
        {"free_npc(2)", same},
    };
    std::vector<std::string> bodies;
    // Each case is a script of its own so that the instance can be reset between them.
    for (const auto& c : cases) bodies.push_back(c.code);
    NpcScripts t(npc_source(numbered_scripts(bodies)));
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].code);
        // All cases share one game, so instance 1 is put back before each. Without this, the case
        // after change_npc or free_npc would find instance 1 with another id, and the reference 5
        // would name its twin, instance 2.
        t.at(kNpcX, 1) = 80;
        t.at(kNpcY, 1) = 40;
        t.at(kNpcDir, 1) = 2;
        t.at(kNpcFrame, 1) = 1;
        t.at(kNpcXgo, 1) = 0;
        t.at(kNpcYgo, 1) = 0;
        t.at(kNpcId, 1) = 6;
        t.run_script(static_cast<int>(k + 1));
        const State& e = cases[k].after;
        EXPECT_EQ(t.at(kNpcX, 1), e.x);
        EXPECT_EQ(t.at(kNpcY, 1), e.y);
        EXPECT_EQ(t.at(kNpcDir, 1), e.dir);
        EXPECT_EQ(t.at(kNpcFrame, 1), e.frame);
        EXPECT_EQ(t.at(kNpcXgo, 1), e.xgo);
        EXPECT_EQ(t.at(kNpcYgo, 1), e.ygo);
        EXPECT_EQ(t.at(kNpcId, 1), e.id);
        // Its twin of the same definition is never the one a definition reference names.
        EXPECT_EQ(t.at(kNpcX, 2), 80);
        EXPECT_EQ(t.at(kNpcDir, 2), 2);
        EXPECT_EQ(t.at(kNpcId, 2), 6);
    }
}

TEST(NpcCommands, MovingAndStillFollowThePendingMove) {
    // The walk of zero tiles clears the eastward move before the northward one is set, so globals
    // 3 and 4 are decided by ygo alone. A check that looked only at xgo would report the NPC as
    // still.
    NpcScripts t(npc_source(R"(script 1 {
        walk_npc(5, 1, 1);
        assign(global 1, npc_is_still(5)); assign(global 2, npc_is_moving(5));
        walk_npc(5, 1, 0); walk_npc(5, 0, 1);
        assign(global 3, npc_is_still(5)); assign(global 4, npc_is_moving(5))
    })"));
    t.run_script(1);
    EXPECT_EQ(t.global(1), 0);
    EXPECT_EQ(t.global(2), 1);
    EXPECT_EQ(t.global(3), 0) << "a move on the other axis is still a move";
    EXPECT_EQ(t.global(4), 1);
}

TEST(NpcCommands, TilesOfAnNpcAreItsPixelsRoundedToTheNearestHalvesToEven) {
    // Pixels are divided by 20. The exact halves show the rule: 10 is 0.5 and goes to 0, 30 is 1.5
    // and goes to 2, 50 is 2.5 and goes back to 2, 70 is 3.5 and goes to 4. Rounding halves up
    // would give 1 for 10 pixels, and integer division would give 0 for 11. The last two cases are
    // the ends of the 16-bit range.
    const struct {
        std::int32_t pixels;
        std::int32_t tile;
    } cases[] = {
        {0, 0},  {9, 0},   {10, 0},   {11, 1},   {29, 1},   {30, 2},       {50, 2},
        {70, 4}, {-10, 0}, {-11, -1}, {-30, -2}, {-50, -2}, {32767, 1638}, {-32768, -1638},
    };
    std::string body;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const auto p = std::to_string(cases[k].pixels);
        // Placing and reading happen in pairs inside one script, so each read sees its own
        // placement. Case k fills globals 2k + 1 and 2k + 2, from 1 and 2 up to 27 and 28. The x
        // tile is read through the definition and the y tile through the instance reference; both
        // name instance 1.
        body += "place_npc_pixel(5, " + p + ", " + p + "); assign(global " +
                std::to_string(2 * k + 1) + ", npc_tile_x(5)); assign(global " +
                std::to_string(2 * k + 2) + ", npc_tile_y(-2)); ";
    }
    NpcScripts t(npc_source(numbered_scripts({body})));
    t.run_script(1);
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].pixels);
        EXPECT_EQ(t.global(static_cast<int>(2 * k + 1)), cases[k].tile);
        EXPECT_EQ(t.global(static_cast<int>(2 * k + 2)), cases[k].tile);
    }
}

TEST(NpcCommands, FindingNpcsAtATileOrAPixelCountsPresentOnesInOrder) {
    // The last argument selects the answer: -1 asks how many NPCs match, and n from 0 up asks for
    // the n-th match as an instance reference, or 0 if there is none. The tile search wants an
    // exact position. The pixel search takes an NPC as a square of 20 by 20 pixels from its
    // corner, so instance 4 at (125, 45) covers 125..144 and 45..64: (144, 64) hits it, and x 145
    // or y 65 misses.
    const struct {
        const char* expr;
        std::int32_t result;
    } cases[] = {
        // Instances 1 and 2 stand on (4, 2); the hidden 3 there does not count.
        {"npc_at_tile(4, 2, -1)", 2},
        {"npc_at_tile(4, 2, 0)", -2},
        {"npc_at_tile(4, 2, 1)", -3},
        {"npc_at_tile(4, 2, 2)", 0},
        {"npc_at_tile(4, 2, -2)", 0},
        {"npc_at_tile(5, 2, -1)", 0},
        // Instance 4 was moved to pixel (125, 45): on no tile exactly.
        {"npc_at_tile(6, 2, -1)", 0},
        {"npc_at_tile(6, 2, 0)", 0},
        {"npc_at_pixel(80, 40, -1)", 2},
        {"npc_at_pixel(99, 59, 1)", -3},
        {"npc_at_pixel(100, 40, -1)", 0},
        {"npc_at_pixel(80, 60, -1)", 0},
        {"npc_at_pixel(79, 40, -1)", 0},
        {"npc_at_pixel(125, 45, 0)", -5},
        {"npc_at_pixel(144, 64, 0)", -5},
        {"npc_at_pixel(145, 50, -1)", 0},
        {"npc_at_pixel(130, 65, -1)", 0},
        {"npc_at_pixel(124, 50, 0)", 0},
    };
    std::string body;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        body += "assign(global " + std::to_string(k + 1) + ", " + cases[k].expr + "); ";
    }
    NpcScripts t(npc_source(numbered_scripts({body})));
    // Moved off the tile grid by hand after loading, because NPCs in the map source are placed by
    // whole tiles.
    t.at(kNpcX, 4) = 125;
    t.at(kNpcY, 4) = 45;
    t.run_script(1);
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        EXPECT_EQ(t.global(static_cast<int>(k + 1)), cases[k].result) << cases[k].expr;
    }
}

TEST(NpcCommands, CreateTakesTheHighestFreeOrHiddenInstance) {
    // The scripts run separately because the test changes the instance array between them.
    NpcScripts t(npc_source(R"(
        script 1 { assign(global 1, create_npc(3, 2, 6, -5)); assign(global 2, create_npc(0, 1, 1, 2)) }
        script 2 { assign(global 3, create_npc(4, 7, 8, 0)) }
        script 3 { assign(global 4, create_npc(36, 1, 1, 0)); assign(global 5, create_npc(-1, 1, 1, 0)) }
        script 4 { assign(global 6, create_npc(0, 1, 1, 0)) }
    )"));
    t.at(kNpcFrame, 299) = 3;
    t.run_script(1);
    // The search goes down from instance 299, the last of 300, whose reference is -300. The second
    // call finds 299 taken and gets 298.
    EXPECT_EQ(t.global(1), -300);
    EXPECT_EQ(t.global(2), -299);
    EXPECT_EQ(t.at(kNpcId, 299), 4);
    // Tile (2, 6) becomes pixel (40, 120).
    EXPECT_EQ(t.at(kNpcX, 299), 40);
    EXPECT_EQ(t.at(kNpcY, 299), 120);
    EXPECT_EQ(t.at(kNpcDir, 299), 1) << "abs(-5) mod 4";
    EXPECT_EQ(t.at(kNpcId, 298), 1);

    // A hidden instance is taken over, and its pending move forgotten; present ones are not.
    t.at(kNpcId, 298) = -3;
    t.at(kNpcYgo, 298) = 40;
    t.at(kNpcXgo, 298) = -20;
    t.run_script(2);
    EXPECT_EQ(t.global(3), -299);
    EXPECT_EQ(t.at(kNpcId, 298), 5);
    EXPECT_EQ(t.at(kNpcXgo, 298), 0);
    EXPECT_EQ(t.at(kNpcYgo, 298), 0);
    EXPECT_EQ(t.at(kNpcDir, 298), 0);

    t.run_script(3);
    EXPECT_EQ(t.global(4), 0);
    EXPECT_EQ(t.global(5), 0);
    // Instance 297 was next in line, so it would have been filled had either bad definition been
    // accepted.
    EXPECT_EQ(t.at(kNpcId, 297), 0) << "a bad definition takes nothing";

    // Fills the whole array with present NPCs of definition 0. Script 4 asks for that same valid
    // definition, so only the lack of a place can make it fail.
    for (int i = 0; i < walkabout::kNpcInstances; ++i) t.at(kNpcId, i) = 1;
    t.run_script(4);
    EXPECT_EQ(t.global(6), 0) << "no room";
}

TEST(NpcCommands, DefinitionFieldsAreWrittenThroughANumberOrAReference) {
    // In script 2 each write has one fault: -1 names the free instance 0, 36 is no definition, 15
    // and -1 lie outside words 0..14, and -301 is past the last instance. Script 1 writes once
    // through an instance and once to a definition that has no NPC.
    NpcScripts t(npc_source(R"(
        script 1 { set_npc_field(-2, 13, 99); set_npc_field(2, 4, 7) }
        script 2 {
            set_npc_field(-1, 13, 5); set_npc_field(36, 13, 5); set_npc_field(5, 15, 5);
            set_npc_field(5, -1, 5); set_npc_field(-301, 13, 5)
        }
        script 3 { set_npc_field(-4, 2, 6) }
    )"));
    t.run_script(1);
    EXPECT_EQ(t.definition(5, 13), 99);
    EXPECT_EQ(t.definition(2, 4), 7);
    // Copies all definitions and not just one word, so a stray write that lands in a neighbouring
    // definition is caught too.
    const auto before = t.game.map.npc_definitions;
    t.run_script(2);
    EXPECT_EQ(t.game.map.npc_definitions, before) << "every one of them is ignored";
    t.run_script(3);
    EXPECT_EQ(t.definition(1, 2), 6) << "a hidden instance still has its definition";
}

TEST(NpcCommands, WritingPictureOrPaletteReloadsThatDefinitionsSprites) {
    auto source = npc_source(R"(
        script 1 { set_npc_field(5, 0, 1) }
        script 2 { set_npc_field(-2, 1, 1) }
        script 3 { set_npc_field(5, 0, 9) }
    )");
    // A picture of one flat colour gives the same pixel whatever the facing or frame, so a change
    // from 5 to 3 can only come from the new picture.
    builder::SpriteSet plain(builder::SpriteKind::walkabout);
    for (int f = 0; f < 8; ++f) plain.fill_frame(f, 3);
    source.sprite_sets(builder::SpriteKind::walkabout).push_back(plain);
    builder::SpritePalette shifted = builder::identity_palette();
    // Entry 0 stays as the identity palette has it. The others move up by 50, so colour 3 of the
    // plain picture is drawn as 53.
    for (int c = 1; c < 16; ++c) shifted[static_cast<std::size_t>(c)] = 50 + c;
    source.palettes.push_back(shifted);
    NpcScripts t(source);
    auto& video = t.game.display.video;
    // Instance 1 of definition 5 at pixel (80, 40); instance 4 of definition 0 at (120, 40).
    const auto drawn = [&](int x, int y) {
        display::clear_page(video, video.draw_page);
        walkabout::draw_npcs(t.game);
        return display::get_pixel(video, x + 10 - t.s.camera_x, y + 10 - t.s.camera_y,
                                  video.draw_page);
    };
    ASSERT_EQ(drawn(80, 40), 5) << "numbered set: facing south, frame 0 is frame 4, colour 5";
    t.run_script(1);
    EXPECT_EQ(drawn(80, 40), 3);
    EXPECT_EQ(drawn(120, 40), 5) << "other definitions keep theirs";
    t.run_script(2);
    // Picture 1 is still in use from the first script, now seen through palette 1: 50 + 3.
    EXPECT_EQ(drawn(80, 40), 53);
    EXPECT_EQ(drawn(120, 40), 5);
    // A picture the game does not have leaves the definition invisible, and says so.
    t.run_script(3);
    // Colour 0 is the cleared page showing through.
    EXPECT_EQ(drawn(80, 40), 0);
    EXPECT_NE(t.log().find("NPC definition 5 names walkabout picture 9"), std::string::npos);
}

TEST(NpcCommands, ScriptedWalkIsCarriedOutByTheTicksEvenWhileNpcsAreSuspended) {
    // The script suspends NPC movement before it asks for the walk, then waits for it. Global 3 is
    // written last, so it tells the test that the wait is over and the other results are in place.
    auto source = test::script_game(R"(script 1 {
        suspend_npcs(); walk_npc(0, 1, 2); wait_for_npc(0);
        assign(global 1, npc_pixel_x(0)); assign(global 2, npc_tile_x(0)); assign(global 3, 1)
    })");
    builder::NpcDefinition walker;
    walker.speed = 4;
    walker.move_type = 0;
    source.maps[0].npc_definitions = {walker};
    source.maps[0].npcs = {{5, 5, 0}};
    NpcScripts t(source);
    ASSERT_EQ(t.start(1), kScriptStarted);
    int ticks = 0;
    // The limit of 40 ticks turns a walk that does not finish into a failed check below instead of
    // an endless loop.
    while (t.global(3) == 0 && ticks < 40) {
        ASSERT_TRUE(play::walkabout_tick(t.game));
        ++ticks;
    }
    // Still set at the end, which shows that the walk was made under the suspension and not after
    // it was lifted.
    EXPECT_TRUE(data::suspended(t.game.general_data, data::kSuspendNpcMoves));
    // Starts at tile 5, pixel 100, and goes two tiles of 20 pixels east: 140, which is tile 7.
    EXPECT_EQ(t.global(1), 140);
    EXPECT_EQ(t.global(2), 7);
    // Ten ticks of 4 pixels, and the script sees the NPC still on the tick after.
    EXPECT_EQ(ticks, 11);
    EXPECT_EQ(t.at(kNpcX, 0), 140);
    EXPECT_EQ(t.at(kNpcDir, 0), walkabout::kEast);
    // The frame on screen shows it where it arrived, and the tile where it stood.
    auto& video = t.game.display.video;
    // Reads show_page, the page put on screen by the last tick, where the sprite test above reads
    // the page being drawn.
    const auto shown = [&](int x, int y) {
        return display::get_pixel(video, x + 10 - t.s.camera_x, y + 10 - t.s.camera_y,
                                  video.show_page);
    };
    // In the numbered set a frame's colour is its number plus one. South, direction 2, begins at
    // frame 4; east, direction 1, has frames 2 and 3, hence colours 3 or 4 depending on the step.
    EXPECT_GE(shown(140, 100), 3) << "an east-facing frame of the numbered set";
    EXPECT_LE(shown(140, 100), 4);
    EXPECT_EQ(shown(100, 100), 100);
}

TEST(NpcCommands, ArgumentsAtTheEndsOfTheirRangeNeitherOverflowNorWrap) {
    // Values this wide never pass the 16-bit evaluation stack, but the commands take any.
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    NpcScripts t(npc_source(""));
    auto& args = t.m.args;
    // Calls the command function directly, because a compiled script could not deliver such
    // arguments. The first loop checks only that each number is taken and the call returns; the
    // results are looked at further down.
    for (const std::int32_t number : {52,  54,  101, 26,  88,  136, 45,  46,  140, 141, 117,
                                      177, 120, 121, 165, 122, 123, 124, 125, 126, 182, 78}) {
        // The two ends strain the arithmetic and the range checks, while -1 as a reference names
        // instance 0, which is free.
        for (const std::int32_t fill : {kMin, kMax, -1}) {
            SCOPED_TRACE(number);
            args.fill(fill);
            EXPECT_TRUE(run_npc_command(t.game, number));
        }
    }
    const auto run = [&](std::int32_t number, std::vector<std::int32_t> values) {
        // Cleared first, since the loop above left extreme values in the arguments that a short
        // list does not overwrite.
        args.fill(0);
        for (std::size_t k = 0; k < values.size(); ++k) args[k] = values[k];
        run_npc_command(t.game, number);
    };
    // The tile count times 20 does not fit in 32 bits, so the result is held at the nearest end of
    // the range. North keeps the sign and gives the maximum.
    run(52, {-2, 0, kMax});
    EXPECT_EQ(t.at(kNpcYgo, 1), kMax) << "held, not wrapped";
    // West also keeps the sign of the tile count, so the smallest count is held at the minimum.
    run(52, {-2, 3, kMin});
    EXPECT_EQ(t.at(kNpcXgo, 1), kMin);
    // The same limit applies when a tile position is turned into pixels.
    run(88, {-2, kMin, kMax});
    EXPECT_EQ(t.at(kNpcX, 1), kMin);
    EXPECT_EQ(t.at(kNpcY, 1), kMax);
    // The absolute value of the smallest 32-bit number does not fit in 32 bits itself, so this
    // facing is wrong or undefined if the command takes abs in that width.
    run(54, {-2, kMin});
    EXPECT_EQ(t.at(kNpcDir, 1), 0) << "2^31 is a multiple of 4";
    // The walkabout carries such a move out without overflowing either.
    walkabout::npc_step(t.game);
    run(136, {-2, kMax, kMin});
    t.m.script_value = 0;
    run(45, {-2});
    // 2147483647 / 20 is 107374182.35, which rounds down. Adding half a tile before dividing would
    // overflow here.
    EXPECT_EQ(t.m.script_value, 107374182);
    run(46, {-2});
    EXPECT_EQ(t.m.script_value, -107374182);
}

}  // namespace
}  // namespace vellum::interpreter
