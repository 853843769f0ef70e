// The party on the map: steps of a whole tile, walls and NPCs in the way, pushing, the map's
// edges, harm tiles, the followers' trail and the order the walkers are drawn in.

#include "walkabout/movement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/bits.h"
#include "display/map_layer.h"
#include "game/walkabout_state.h"
#include "party/party.h"
#include "support/game_fixture.h"
#include "support/loaded_game.h"
#include "support/quiet_platform.h"
#include "support/temp_dir.h"
#include "walkabout/map.h"

namespace vellum::walkabout {
namespace {

// Counts hold only at the default speed: a case that sets another speed has to count its own
// ticks.
constexpr int kTicksPerTile = 5;  // 20 pixels at the default speed of 4

// A 10 x 8 map of tile 100, the party at tile (3, 3): only what a case changes differs.
builder::GameSource small_game() {
    builder::GameSource source;
    source.maps[0] = builder::Map(10, 8, 100);
    // In pixels the start is (60, 60). It leaves free tiles on all four sides, so a step that
    // stops here was stopped by what the case added and not by the map's edge.
    source.general.start_x = 3;
    source.general.start_y = 3;
    return source;
}

// A game started on the source's start map, as a new game starts: hero 0 in slot 0.
struct Walk : test::StartedGame {
    // Each test finishes its changes to the source before building a Walk; later changes go
    // straight to the running game's state.
    explicit Walk(const builder::GameSource& source) : StartedGame(source) {}

    // The leader's position and facing are entry 0 of the trail, while the pending move, speed and
    // frame are in walkers[0]. Tests of a step look at both.
    TrailEntry& leader() { return s.trail[0]; }
    void ticks(int n) {
        for (int t = 0; t < n; ++t) movement_step(game);
    }
    // One tile's step and the ticks it takes.
    void step(int dir) {
        // start_step only sets the step going; the ticks carry it out. A blocked step loses its
        // pending move and the rest of its ticks pass idle, so both outcomes can be checked after
        // the same call.
        start_step(s, dir);
        ticks(kTicksPerTile);
    }
    // Returns a reference into the party's current stats, so each call reads the value as the
    // ticks have left it.
    std::int32_t& hp(int slot) {
        return game.party
            .hero_stats[static_cast<std::size_t>(slot)][party::kCurrent][party::kStatHp];
    }
    // Heroes 2.. in slots 1.., with the followers shown.
    void add_followers(int count) {
        // Hero numbers count from 1 here: slot 1 gets number 2, which is heroes[1] of the source.
        // The source therefore needs count + 1 heroes, and the tests resize it before they call
        // this.
        for (int slot = 1; slot <= count; ++slot) party::add_hero(game, slot + 1, slot);
        data::set_bit(game.general_data, data::kGenOptionBits, data::kOptionFollowers, 1);
        // Comes after the heroes are added, so that the sprites are loaded for the party as it now
        // stands.
        load_walker_sprites(game);
    }
};

// The order follows the direction values, which also index the tables in the push test. A value
// out of range gives \"?\" instead of reading past the array.
const char* direction_name(int dir) {
    static const char* names[] = {"north", "east", "south", "west"};
    return dir >= 0 && dir < 4 ? names[dir] : "?";
}

// Every case sets the bits of one tile, makes one full step and compares the end tile. An edge
// belongs to two tiles: going south from (3, 3) is stopped by a south wall on (3, 3) as well as by
// a north wall on (3, 4).
TEST(Walls, ABitOnEitherSideOfAnEdgeBlocksTheCrossingBothWays) {
    const struct {
        const char* what;
        int edge_mode;
        int start_x, start_y;
        int wall_x, wall_y;
        // Replaces the whole pass byte of the one tile at wall_x, wall_y; the other tiles keep
        // what the builder gave them.
        std::uint8_t bits;
        int dir;
        int end_x, end_y;  // tiles
    } cases[] = {
        {"south wall of the start tile", 0, 3, 3, 3, 3, builder::kWallSouth, kSouth, 3, 3},
        {"north wall of the tile below", 0, 3, 3, 3, 4, builder::kWallNorth, kSouth, 3, 3},
        {"south wall entered from below", 0, 3, 4, 3, 3, builder::kWallSouth, kNorth, 3, 4},
        {"own north wall", 0, 3, 3, 3, 3, builder::kWallNorth, kNorth, 3, 3},
        {"own east wall", 0, 3, 3, 3, 3, builder::kWallEast, kEast, 3, 3},
        {"west wall of the tile east", 0, 3, 3, 4, 3, builder::kWallWest, kEast, 3, 3},
        {"own west wall", 0, 3, 3, 3, 3, builder::kWallWest, kWest, 3, 3},
        {"east wall of the tile west", 0, 3, 3, 2, 3, builder::kWallEast, kWest, 3, 3},
        {"a south wall does not stop a step north", 0, 3, 3, 3, 3, builder::kWallSouth, kNorth, 3,
         2},
        {"the far side of the next tile", 0, 3, 3, 3, 4, builder::kWallSouth, kSouth, 3, 4},
        {"vehicle, harm and overhead bits", 0, 3, 3, 4, 3,
         builder::kVehicleA | builder::kVehicleB | builder::kHarm | builder::kOverhead, kEast, 4,
         3},
        {"wrapping: the east wall across the edge", 1, 0, 3, 9, 3, builder::kWallEast, kWest, 0, 3},
        {"wrapping: nothing across the edge", 1, 0, 3, 5, 5, builder::kWallEast, kWest, 9, 3},
    };
    for (const auto& c : cases) {
        auto source = small_game();
        // Mode 1 wraps, so the tile west of (0, 3) is (9, 3) and its east wall counts as the wall
        // between them.
        source.maps[0].properties.edge_mode = c.edge_mode;
        source.maps[0].pass(c.wall_x, c.wall_y) = c.bits;
        source.general.start_x = c.start_x;
        source.general.start_y = c.start_y;
        Walk w(source);
        w.step(c.dir);
        EXPECT_EQ(w.leader().x, c.end_x * 20) << c.what;
        EXPECT_EQ(w.leader().y, c.end_y * 20) << c.what;
        EXPECT_EQ(w.leader().dir, c.dir) << c.what << ": turns even when it cannot go";
        // Zero in both outcomes: a finished step has used up its pending pixels and a blocked one
        // has had them cancelled.
        EXPECT_EQ(w.s.walkers[0].xgo, 0) << c.what;
        EXPECT_EQ(w.s.walkers[0].ygo, 0) << c.what;
    }
}

// Walls and NPCs are tested when the leader sets out from a tile, not on the ticks between tiles.
// Testing in mid-step could leave the leader stuck off the tile grid.
TEST(Walls, ABegunStepAlwaysCompletes) {
    auto source = small_game();
    // One empty definition, for the NPC that is written into the map below to refer to.
    source.maps[0].npc_definitions = {{}};
    Walk w(source);
    w.leader().dir = kEast;
    start_step(w.s, kEast);
    w.ticks(1);
    // 60 + 4: the step must really be under way before the obstacles appear, or the rest would
    // prove nothing.
    ASSERT_EQ(w.leader().x, 64);
    // A wall and an NPC appear in the way once the step is under way.
    display::write_pass_tile(w.game.display.map, 3, 3, builder::kWalls);
    display::write_pass_tile(w.game.display.map, 4, 3, builder::kWalls);
    // NPC positions are in pixels, so (80, 60) is tile (4, 3), where the leader is heading.
    npc_field(w.game.map, kNpcX, 0) = 80;
    npc_field(w.game.map, kNpcY, 0) = 60;
    npc_field(w.game.map, kNpcId, 0) = 1;
    w.ticks(kTicksPerTile - 1);
    EXPECT_EQ(w.leader().x, 80);
    EXPECT_EQ(w.s.walkers[0].xgo, 0);
    w.step(kEast);
    EXPECT_EQ(w.leader().x, 80) << "the next step is tested";
}

// Tile (4, 3) has both walls and an NPC, so a step that gets through has passed both tests.
// Suspending the walls alone still ends on tile 3, because the NPC is left; the debug switch lifts
// both at once.
TEST(Walls, WallsOffAndSuspendedWallsLetThePartyThrough) {
    const struct {
        const char* what;
        bool walls_off;
        bool suspend_walls;
        bool suspend_npcs;
        int end_x;
    } cases[] = {
        {"walls count", false, false, false, 3},
        {"the debug switch skips walls and NPCs", true, false, false, 4},
        {"suspended walls still meet the NPC", false, true, false, 3},
        {"both suspended", false, true, true, 4},
    };
    for (const auto& c : cases) {
        auto source = small_game();
        source.maps[0].pass(4, 3) = builder::kWalls;
        source.maps[0].npc_definitions = {{}};
        source.maps[0].npcs = {{.x = 4, .y = 3}};
        Walk w(source);
        w.s.walls_off = c.walls_off;
        data::set_bit(w.game.general_data, data::kGenSuspendBits, data::kSuspendHeroWalls,
                      c.suspend_walls);
        data::set_bit(w.game.general_data, data::kGenSuspendBits, data::kSuspendNpcCollisions,
                      c.suspend_npcs);
        w.step(kEast);
        EXPECT_EQ(w.leader().x, c.end_x * 20) << c.what;
    }
}

// What counts is the tile an NPC will end on, its position less its pending move. At x 92 with 12
// pending it is bound for 80, the next tile, and blocks; at 80 with -20 pending it is bound for
// 100 and does not.
TEST(NpcCollision, NpcsOnTheWayStopTheStepByWhereTheyAreGoing) {
    const struct {
        const char* what;
        int npc_x, npc_y;  // pixels
        // A positive pending move runs towards smaller coordinates: 20 means one tile west, -20
        // one tile east.
        int npc_xgo;
        int activation;
        // Tag 1 is not set in a new game, so an NPC that needs it is hidden; 0 asks for nothing.
        int appear_tag;
        bool blocks;
    } cases[] = {
        {"standing on the next tile", 80, 60, 0, kActivationUse, 0, true},
        {"walking into the next tile", 100, 60, 20, kActivationUse, 0, true},
        {"half way into the next tile", 92, 60, 12, kActivationUse, 0, true},
        {"walking out of the next tile", 80, 60, -20, kActivationUse, 0, false},
        {"touch NPCs block", 80, 60, 0, kActivationTouch, 0, true},
        {"step-on NPCs never block", 80, 60, 0, kActivationStepOn, 0, false},
        {"hidden NPCs do not block", 80, 60, 0, kActivationUse, 1, false},
        {"a tile further on", 100, 60, 0, kActivationUse, 0, false},
    };
    for (const auto& c : cases) {
        auto source = small_game();
        // Pushable, but a moving NPC is never pushed.
        source.maps[0].npc_definitions = {
            {.push_type = 1, .activation = c.activation, .appear_tag_1 = c.appear_tag}};
        source.maps[0].npcs = {{.x = 0, .y = 0}};
        Walk w(source);
        auto& m = w.game.map;
        // The source places NPCs by tile, so positions between tiles, such as 92, are written in
        // after the start.
        npc_field(m, kNpcX, 0) = c.npc_x;
        npc_field(m, kNpcY, 0) = c.npc_y;
        npc_field(m, kNpcXgo, 0) = c.npc_xgo;
        w.leader().dir = kEast;
        start_step(w.s, kEast);
        w.ticks(1);
        // One tick at speed 4 tells the outcomes apart: a free leader is at 60 + 4 = 64 with -20 +
        // 4 = -16 still to go, a blocked one is at 60 with nothing pending.
        EXPECT_EQ(w.leader().x, c.blocks ? 60 : 64) << c.what;
        EXPECT_EQ(w.s.walkers[0].xgo, c.blocks ? 0 : -16) << c.what;
        // An NPC that blocks while standing still is pushed a tile east by the same tick. One that
        // is already moving keeps its own pending move, and one that does not block is not
        // touched.
        const bool pushed = c.blocks && c.npc_xgo == 0;
        EXPECT_EQ(npc_field(m, kNpcXgo, 0), pushed ? -20 : c.npc_xgo) << c.what;
    }
}

// Type 1 gives way in all four directions, 2 is tried along north and south, and 4 to 7 stand for
// north, east, south and west alone. Types 0 and 8 do not move, so an unknown type acts like an
// NPC that cannot be pushed.
TEST(NpcCollision, PushTypesGiveWayOnlyInTheirDirections) {
    const struct {
        int push_type;
        int facing;
        bool pushed;
    } cases[] = {
        {1, kSouth, true},  {1, kNorth, true},  {1, kEast, true},   {1, kWest, true},
        {2, kNorth, true},  {2, kSouth, true},  {2, kEast, false},  {3, kWest, true},
        {3, kNorth, false}, {4, kNorth, true},  {4, kSouth, false}, {5, kEast, true},
        {5, kWest, false},  {6, kSouth, true},  {6, kNorth, false}, {7, kWest, true},
        {7, kEast, false},  {0, kSouth, false}, {8, kSouth, false},
    };
    // The NPC one tile away in the facing, and the pending move a push gives it.
    const int ahead[4][2] = {{3, 2}, {4, 3}, {3, 4}, {2, 3}};
    // Pending moves are subtracted from the position, so the signs look reversed: a push to the
    // east gives x -20, a push to the south gives y -20.
    const int push[4][2] = {{0, 20}, {-20, 0}, {0, -20}, {20, 0}};
    for (const auto& c : cases) {
        auto source = small_game();
        source.maps[0].npc_definitions = {{.push_type = c.push_type}};
        source.maps[0].npcs = {{.x = ahead[c.facing][0], .y = ahead[c.facing][1]}};
        Walk w(source);
        start_step(w.s, c.facing);
        w.ticks(1);
        const std::string what =
            "type " + std::to_string(c.push_type) + " facing " + direction_name(c.facing);
        // The push only starts the NPC moving. The leader's own step is dropped in that tick and
        // has to be begun again.
        EXPECT_EQ(w.leader().x, 60) << what << ": the leader stops either way";
        EXPECT_EQ(w.leader().y, 60) << what;
        EXPECT_EQ(npc_field(w.game.map, kNpcXgo, 0), c.pushed ? push[c.facing][0] : 0) << what;
        EXPECT_EQ(npc_field(w.game.map, kNpcYgo, 0), c.pushed ? push[c.facing][1] : 0) << what;
    }
}

// Positions wrap during the step and not just at its end. Going west from x 0 at speed 4 gives -4,
// which becomes 200 - 4 = 196 with 16 still pending; east from 180 at speed 20 gives 200, which
// becomes 0.
TEST(Edges, WrappingMapsGoRoundAndOthersStopAtTheEdge) {
    const struct {
        // Only mode 1 lets the party walk round. Modes 0 and 2 both stop it at the edge with
        // nothing pending.
        int edge_mode;
        int speed;
        int start_x, start_y;
        int dir;
        int x, y;  // pixels after one tick
        int pending;
    } cases[] = {
        {1, 4, 0, 3, kWest, 10 * 20 - 4, 60, 16}, {1, 10, 0, 3, kWest, 10 * 20 - 10, 60, 10},
        {1, 4, 3, 0, kNorth, 60, 8 * 20 - 4, 16}, {1, 4, 9, 3, kEast, 184, 60, -16},
        {1, 20, 9, 3, kEast, 0, 60, 0},           {0, 4, 0, 3, kWest, 0, 60, 0},
        {0, 4, 9, 3, kEast, 180, 60, 0},          {0, 4, 3, 7, kSouth, 60, 140, 0},
        {2, 4, 3, 0, kNorth, 60, 0, 0},
    };
    for (const auto& c : cases) {
        auto source = small_game();
        source.maps[0].properties.edge_mode = c.edge_mode;
        source.general.start_x = c.start_x;
        source.general.start_y = c.start_y;
        Walk w(source);
        // The speeds used, 4, 10 and 20, all divide a tile's 20 pixels, so each step ends exactly
        // on a tile.
        w.s.walkers[0].speed = c.speed;
        start_step(w.s, c.dir);
        w.ticks(1);
        const std::string what =
            "edge " + std::to_string(c.edge_mode) + " " + direction_name(c.dir);
        EXPECT_EQ(w.leader().x, c.x) << what;
        EXPECT_EQ(w.leader().y, c.y) << what;
        // A step moves along one axis, so only that axis has a pending move to compare.
        const int pending =
            c.dir == kNorth || c.dir == kSouth ? w.s.walkers[0].ygo : w.s.walkers[0].xgo;
        EXPECT_EQ(pending, c.pending) << what;
    }
    // The whole step round the edge ends on the far column.
    auto source = small_game();
    source.maps[0].properties.edge_mode = 1;
    source.general.start_x = 0;
    Walk w(source);
    // Five ticks west from 0 pass 196, 192, 188 and 184 and end on 180, column 9. The step back
    // east reaches 200, which wraps to 0.
    w.step(kWest);
    EXPECT_EQ(w.leader().x, 9 * 20);
    w.step(kEast);
    EXPECT_EQ(w.leader().x, 0);
}

TEST(Start, EveryFootstepAndWalkerStartsOnTheStartTile) {
    test::QuietPlatform platform;
    game::Game game{platform};
    game.general_data[data::kGenStartX] = 3;
    game.general_data[data::kGenStartY] = 5;
    // Left-over values in one walker and one trail entry show that place_at_start resets the whole
    // of both arrays and does not count on a fresh state.
    game.walkabout.walkers[2] = {20, 0, 10, 1};
    game.walkabout.trail[9] = {999, 1, kWest, 4};
    place_at_start(game);
    for (const auto& walker : game.walkabout.walkers) {
        EXPECT_EQ(walker.speed, kDefaultWalkerSpeed);
        EXPECT_EQ(walker.xgo, 0);
    }
    for (const auto& step : game.walkabout.trail) {
        // The start is kept in tiles and the trail in pixels. With all entries on one tile,
        // followers begin under the leader and spread out as it walks.
        EXPECT_EQ(step.x, 3 * 20);
        EXPECT_EQ(step.y, 5 * 20);
        EXPECT_EQ(step.dir, kSouth);
    }
}

// The size of the map is added or taken off once at most, so a long distance can still end
// outside: 25 tiles west of 0 on a map 10 wide gives -25 + 10 = -15. Callers have to expect
// results off the map, in mode 0 too, where -1 stays -1.
TEST(Edges, StepAheadWrapsOnceUnlessTheMapCrops) {
    test::QuietPlatform platform;
    game::Game game{platform};
    const struct {
        // Mode 2 wraps here, although a walking party stops at the edge in that mode.
        int edge_mode;
        int x, y, dir, distance;
        int to_x, to_y;
    } cases[] = {
        {0, 0, 0, kWest, 1, -1, 0},   {1, 0, 0, kWest, 1, 9, 0},  {2, 0, 0, kNorth, 1, 0, 7},
        {1, 9, 7, kEast, 1, 0, 7},    {1, 9, 7, kSouth, 1, 9, 0}, {0, 9, 7, kSouth, 1, 9, 8},
        {1, 0, 0, kWest, 25, -15, 0}, {1, 5, 5, kEast, 2, 7, 5},
    };
    for (const auto& c : cases) {
        game.map.properties[kMapEdgeMode] = c.edge_mode;
        const Point p = step_ahead(game, c.x, c.y, c.dir, c.distance, 10, 8);
        EXPECT_EQ(p.x, c.to_x) << c.edge_mode << " " << direction_name(c.dir) << c.distance;
        EXPECT_EQ(p.y, c.to_y) << c.edge_mode << " " << direction_name(c.dir) << c.distance;
    }
}

// Harm is dealt on the tick that completes a step, not for each tick spent on the tile.
TEST(Harm, HurtsOncePerArrivalAndFlashesTheShownPage) {
    auto source = small_game();
    source.maps[0].pass(4, 3) = builder::kHarm;
    source.maps[0].properties.harm_damage = 7;
    // 256 + 37 does not fit in a byte; the page has to be filled with 37.
    source.maps[0].properties.harm_flash = 256 + 37;
    Walk w(source);
    auto& video = w.game.display.video;
    ASSERT_EQ(w.hp(0), 20);
    start_step(w.s, kEast);
    w.ticks(kTicksPerTile - 1);
    EXPECT_EQ(w.hp(0), 20) << "not before the step is done";
    w.ticks(1);
    EXPECT_EQ(w.hp(0), 13);
    const auto shown = display::page_pixels(video, video.show_page);
    // 64000 is the whole 320 x 200 page, so the flash covers every pixel.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 37), 64000) << "the low 8 bits of the colour";
    EXPECT_FALSE(w.s.game_over);

    // Wiping the flash lets a second one be noticed while the party stands still.
    display::clear_page(video, video.show_page);
    w.ticks(20);
    EXPECT_EQ(w.hp(0), 13) << "standing still does nothing";
    // The span looks at the page itself and not at a copy, so it sees the page cleared; a new
    // flash would make this 37 again.
    EXPECT_EQ(shown[0], 0);
    // One tile off and back on is one more arrival: 13 - 7 = 6. The next pair of steps comes back
    // from the other side, and 6 - 7 stops at 0.
    w.step(kWest);
    w.step(kEast);
    EXPECT_EQ(w.hp(0), 6) << "another arrival";
    w.step(kEast);
    w.step(kWest);
    EXPECT_EQ(w.hp(0), 0) << "never below 0";
    EXPECT_TRUE(w.s.game_over) << "the only hero is dead";
}

// After one step the leader is on (4, 3), while the follower, five trail entries behind, is still
// at the start. The leader's arrival triggers the check for both, so the follower loses 5 of its
// 20 points although it has not moved.
TEST(Harm, FollowersAreHurtOnTheLeadersArrivalWhenTheyAreShown) {
    const struct {
        const char* what;
        bool followers;
        int damage;
        int follower_hp;
    } cases[] = {
        {"followers hidden: only the leader counts", false, 999, 20},
        {"the follower standing on the harm tile", true, 5, 15},
        {"a dead follower with a living leader", true, 999, 0},
    };
    for (const auto& c : cases) {
        auto source = small_game();
        source.heroes.resize(2);
        // The start tile hurts; the leader walks off it and the follower still stands on it.
        source.maps[0].pass(3, 3) = builder::kHarm;
        source.maps[0].properties.harm_damage = c.damage;
        Walk w(source);
        w.add_followers(1);
        // Has to come after add_followers, which turns the option on in every case.
        data::set_bit(w.game.general_data, data::kGenOptionBits, data::kOptionFollowers,
                      c.followers);
        auto& video = w.game.display.video;
        display::clear_page(video, video.show_page);
        w.step(kEast);
        // The leader began on the harm tile but did not arrive there by a step, so it loses
        // nothing.
        EXPECT_EQ(w.hp(0), 20) << c.what;
        EXPECT_EQ(w.hp(1), c.follower_hp) << c.what;
        EXPECT_FALSE(w.s.game_over) << c.what;
        const auto shown = display::page_pixels(video, video.show_page);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), 0), 64000)
            << c.what << ": no flash colour";
        w.step(kEast);
        EXPECT_EQ(w.hp(1), c.follower_hp) << c.what << ": the follower walked off";
    }
}

// The two heroes stand on neighbouring harm tiles and swap them, so each arrival of the leader
// hurts both: 20 - 15 = 5, then 5 - 15 held at 0. The game ends only when no hero is left alive.
TEST(Harm, AllDeadEndsTheGame) {
    auto source = small_game();
    source.heroes.resize(2);
    source.maps[0].pass(4, 3) = builder::kHarm;
    source.maps[0].pass(3, 3) = builder::kHarm;
    source.maps[0].properties.harm_damage = 15;
    Walk w(source);
    w.add_followers(1);
    w.step(kEast);  // the leader lands on (4, 3), the follower still stands on (3, 3)
    EXPECT_EQ(w.hp(0), 5);
    EXPECT_EQ(w.hp(1), 5);
    EXPECT_FALSE(w.s.game_over);
    w.step(kWest);
    EXPECT_EQ(w.hp(0), 0);
    EXPECT_EQ(w.hp(1), 0);
    EXPECT_TRUE(w.s.game_over);
}

// The trail gets one entry for each tick the leader moves. At 4 pixels a tick, five entries make
// one tile, so walker n stands on entry 5 * n.
TEST(Trail, FollowersTreadFiveEntriesBehindTheLeader) {
    auto source = small_game();
    source.heroes.resize(4);
    Walk w(source);
    w.add_followers(3);
    w.ticks(3);
    for (const auto& e : w.s.trail) EXPECT_EQ(e.x, 60) << "standing still keeps the trail";

    // Fifteen moving ticks take the leader from 60 to 120 and fill the trail: entry 15, the last,
    // is 120 - 60 = 60, where it started.
    for (int i = 0; i < 3; ++i) w.step(kEast);
    // Entry k is where the leader was k ticks ago.
    for (int k = 0; k < kTrailLength; ++k) {
        EXPECT_EQ(w.s.trail[static_cast<std::size_t>(k)].x, 120 - 4 * k) << k;
        EXPECT_EQ(w.s.trail[static_cast<std::size_t>(k)].y, 60) << k;
    }
    EXPECT_EQ(w.s.trail[5].x, 100) << "walker 1 a tile behind";
    EXPECT_EQ(w.s.trail[10].x, 80);
    EXPECT_EQ(w.s.trail[15].x, 60);
    // All four walkers step their frame once per moving tick, so 15 ticks give frame 3. Had the
    // three idle ticks counted, it would be 18 % 4 = 2.
    for (const auto& walker : w.s.walkers) EXPECT_EQ(walker.frame, 15 % 4);

    w.step(kSouth);
    EXPECT_EQ(w.leader().y, 80);
    EXPECT_EQ(w.s.trail[5].x, 120) << "walker 1 at the corner";
    EXPECT_EQ(w.s.trail[5].y, 60);
    // The leader turns before it leaves the corner, so the entry for the corner already has the
    // new direction.
    EXPECT_EQ(w.s.trail[5].dir, kSouth) << "facing where the leader went";
    EXPECT_EQ(w.s.trail[10].x, 100);
    EXPECT_EQ(w.s.trail[10].dir, kEast);

    // Walking on their own, the followers keep their places and their frames.
    data::set_bit(w.game.general_data, data::kGenSuspendBits, data::kSuspendCaterpillar, 1);
    // A copy, to compare with after the leader has moved on alone.
    const auto before = w.s.trail;
    w.step(kSouth);
    EXPECT_EQ(w.leader().y, 100);
    // Starts at 1 because entry 0 is the leader itself. The step goes south, so a trail that still
    // shifted would show in y.
    for (int k = 1; k < kTrailLength; ++k) {
        EXPECT_EQ(w.s.trail[static_cast<std::size_t>(k)].y, before[static_cast<std::size_t>(k)].y);
    }
    EXPECT_EQ(w.s.walkers[0].frame, (20 + 5) % 4);
    EXPECT_EQ(w.s.walkers[1].frame, 20 % 4);
}

TEST(Trail, RebuildingSetsQuarterStepsRoundedHalvesToEven) {
    const struct {
        int from, to;
        int expected[4];
    } cases[] = {
        {0, 20, {5, 10, 15, 20}},         {0, 10, {2, 4, 6, 8}},  // 2.5, 4.5, 6.5, 8.5
        {0, 30, {8, 16, 24, 32}},         {0, -10, {-2, -4, -6, -8}},
        {100, 106, {102, 104, 106, 108}}, {7, 7, {7, 7, 7, 7}},
    };
    for (const auto& c : cases) {
        State s;
        s.trail[0] = {c.from, 0, kWest, 3};
        // Entries 5 and 10 share one place, so the first gap tests x, the last tests y, and the
        // middle one has no distance to cover.
        s.trail[5] = {c.to, c.from, kNorth, 0};
        s.trail[10] = {c.to, c.from, kNorth, 0};
        s.trail[15] = {c.to, c.to, kEast, 0};
        rebuild_trail(s);
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(s.trail[static_cast<std::size_t>(1 + j)].x, c.expected[j])
                << c.from << " to " << c.to << ", entry " << 1 + j;
            // Filled entries take the direction of the walker ahead of them, the lower entry of
            // the pair.
            EXPECT_EQ(s.trail[static_cast<std::size_t>(1 + j)].dir, kWest);
            EXPECT_EQ(s.trail[static_cast<std::size_t>(11 + j)].y, c.expected[j])
                << c.from << " to " << c.to << ", entry " << 11 + j;
            EXPECT_EQ(s.trail[static_cast<std::size_t>(11 + j)].dir, kNorth);
        }
        EXPECT_EQ(s.trail[7].x, c.to) << "between two walkers at one place";
        EXPECT_EQ(s.trail[5].x, c.to) << "the walkers stay";
    }
}

// Four heroes whose walkabout pictures are each one solid colour: hero h is colour 1 + h.
struct DrawnParty : Walk {
    static builder::GameSource source_with_colours() {
        auto source = small_game();
        source.heroes.resize(4);
        auto& sets = source.sprite_sets(builder::SpriteKind::walkabout);
        // Drops the default sets so that set h is picture h, as the heroes' walk_picture expects.
        sets.clear();
        for (int h = 0; h < 4; ++h) {
            source.heroes[static_cast<std::size_t>(h)].walk_picture = h;
            builder::SpriteSet set(builder::SpriteKind::walkabout);
            // All eight frames get the colour, so facing and walking frame cannot change what a
            // probe reads.
            for (int f = 0; f < 8; ++f) set.fill_frame(f, 1 + h);
            sets.push_back(set);
        }
        return source;
    }
    DrawnParty() : Walk(source_with_colours()) {}

    int pixel_after_drawing(int x, int y) {
        auto& video = game.display.video;
        // With the camera at the origin, map pixels and screen pixels are the same and the probes
        // can use map positions.
        s.camera_x = 0;
        s.camera_y = 0;
        // Colour 100 is none of the heroes' 1 to 4, so reading it back means nobody was drawn
        // there. Filling first also wipes the previous drawing.
        display::fill_rect(video, 0, 0, 320, 200, 100, video.draw_page);
        draw_heroes(game);
        return display::get_pixel(video, x, y, video.draw_page);
    }
};

// Walkers are drawn in order of y, and at equal y the lower walker number ends on top. With the
// leader at 60 and the others at 70, pixel 75 is covered by all four and shows colour 2, walker 1.
TEST(DrawHeroes, LowerOnScreenIsDrawnLaterAndTheLeaderWinsTies) {
    const struct {
        const char* what;
        int ys[4];
        int probe_y;
        int colour;
    } cases[] = {
        {"all at one place: the leader on top", {60, 60, 60, 60}, 65, 1},
        {"walker 3 further south covers the leader", {60, 60, 60, 70}, 75, 4},
        {"but not above its own top row", {60, 60, 60, 70}, 65, 1},
        {"walker 1 further north is behind", {60, 50, 60, 60}, 65, 1},
        {"the leader further north: ties among followers", {60, 70, 70, 70}, 75, 2},
        {"walker 2 lowest", {40, 60, 70, 60}, 75, 3},
    };
    for (const auto& c : cases) {
        DrawnParty p;
        p.add_followers(3);
        for (int w = 0; w < 4; ++w) {
            // Only each walker's own entry is moved, as no tick runs here that would shift the
            // trail.
            p.s.trail[static_cast<std::size_t>(5 * w)].x = 60;
            p.s.trail[static_cast<std::size_t>(5 * w)].y = c.ys[w];
        }
        EXPECT_EQ(p.pixel_after_drawing(65, c.probe_y), c.colour) << c.what;
    }
}

TEST(DrawHeroes, OnlyTheLeaderWithoutFollowersAndOnlyWalkersWithHeroes) {
    DrawnParty p;
    p.add_followers(1);
    auto& t = p.s.trail;
    // The three places are 40 pixels apart, so the 20 pixel wide sprites do not overlap and each
    // probe can meet one walker only.
    t[0] = {60, 60, kSouth, 0};
    t[5] = {100, 60, kSouth, 0};
    t[10] = {140, 60, kSouth, 0};
    EXPECT_EQ(p.pixel_after_drawing(105, 65), 2);
    EXPECT_EQ(p.pixel_after_drawing(145, 65), 100) << "walker 2 has no hero";

    data::set_bit(p.game.general_data, data::kGenOptionBits, data::kOptionFollowers, 0);
    EXPECT_EQ(p.pixel_after_drawing(65, 65), 1);
    EXPECT_EQ(p.pixel_after_drawing(105, 65), 100) << "followers hidden";

    // The foot offset lowers and the elevation lifts, in both ways of drawing.
    p.game.map.properties[kMapFootOffset] = 5;
    // The top row is 60 + 5 - 8 = 57 and the sprite is 20 high, so it covers rows 57 to 76; the
    // probes just outside, 56 and 77, must find the background.
    t[0].z = 8;
    // Drawing the leader alone and drawing the whole party have to place it on the same rows.
    for (bool followers : {false, true}) {
        data::set_bit(p.game.general_data, data::kGenOptionBits, data::kOptionFollowers, followers);
        EXPECT_EQ(p.pixel_after_drawing(65, 57), 1) << followers;
        EXPECT_EQ(p.pixel_after_drawing(65, 56), 100) << followers;
        EXPECT_EQ(p.pixel_after_drawing(65, 76), 1) << followers;
        EXPECT_EQ(p.pixel_after_drawing(65, 77), 100) << followers;
    }
}

}  // namespace
}  // namespace vellum::walkabout
