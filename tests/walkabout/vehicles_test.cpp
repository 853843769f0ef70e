// Vehicles: the tile tests, boarding and its whole animation, the ride's passability and
// buttons, getting off (refused, walking off, at once) and the scripts and boxes they start.

#include "walkabout/vehicles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/bits.h"
#include "data/vehicle_format.h"
#include "display/map_layer.h"
#include "display/pages.h"
#include "game/walkabout_state.h"
#include "input/controls.h"
#include "support/game_fixture.h"
#include "support/loaded_game.h"
#include "walkabout/movement.h"
#include "walkabout/npcs.h"

namespace vellum::walkabout {
namespace {

constexpr int kRidingTag = 9;
constexpr std::uint8_t kWater = builder::kVehicleA;

// A 10 x 8 field whose columns 5 and on are water (vehicle bit A), walled off on its west shore;
// the boat (NPC 0, vehicle 0) lies at (5, 3) and the party stands west of it, facing it.
builder::GameSource lake(const builder::Vehicle& boat) {
    builder::GameSource source;
    auto& map = source.maps[0];
    map = builder::Map(10, 8, 100);
    for (int y = 0; y < 8; ++y) {
        // The wall is or-ed in after the water bit, so column 5 carries both: it is water, and it
        // is closed towards the shore where the party stands.
        for (int x = 5; x < 10; ++x) map.pass(x, y) = kWater;
        map.pass(5, y) |= builder::kWallWest;
    }
    // The definition holds the vehicle's number plus one, so 1 means vehicle 0.
    map.npc_definitions.push_back({.vehicle = 1});
    map.npcs.push_back({.x = 5, .y = 3, .definition = 0});
    source.vehicles = {boat};
    builder::TextBox aboard;
    aboard.lines[0] = "Aboard";
    // Box 0 stays blank so that "Aboard" is box 1, the one the boat's mount action opens.
    source.text_boxes = {builder::TextBox{}, aboard};
    source.script_sources.push_back({"boat.vsa", "script 7 { wait(1) }\nscript 8 { wait(1) }"});
    source.general.start_x = 4;
    source.general.start_y = 3;
    return source;
}

// The boat may not enter tiles without bit A, and its riders may only get off onto such tiles, so
// it keeps to the water and lets them off on land. Tests change single fields of this record
// before building a Ride.
builder::Vehicle boat() {
    return {.speed = 5,
            .flags = data::kVehDismountAhead | data::kVehWalkOntoAhead,
            .riding_tag = kRidingTag,
            .mount_action = 1,
            .blocked_by = data::kTestNotA,
            .dismount_to = data::kTestNotA};
}

struct Ride : test::StartedGame {
    explicit Ride(const builder::Vehicle& v = boat()) : StartedGame(lake(v)) {}
    VehicleState& v = game.vehicle;
    int bits() const { return game.vehicle[kVehicleState]; }
    void board() {
        // Use acts on what lies ahead of the leader, so the leader must face east, towards the
        // boat at (5, 3).
        s.trail[0].dir = kEast;
        activate_npc_by_use(game);
        s.text_box_phase = 0;
    }
    // The parts of the tick that move a vehicle, with the controls as given.
    int tick(int control = -1) {
        // Controls are cleared on each call, so a press lasts one tick. Only the result of
        // vehicle_tick comes back; the two steps after it carry out the movement it asked for.
        game.controls.fill(0);
        if (control >= 0) game.controls[static_cast<std::size_t>(control)] = 2;
        const int result = vehicle_tick(game);
        movement_step(game);
        npc_step(game);
        return result;
    }
    // Ticks until the state is bits or the ticks run out; the results met on the way.
    std::vector<int> until(int state, int most = 80) {
        std::vector<int> results;
        // The state is tested before each tick, so a state already reached costs no tick. Running
        // out of ticks is not reported here: callers check the state or position afterwards. Zero
        // results are dropped, so an empty list means that no box, script or menu was asked for.
        for (int t = 0; t < most && bits() != state; ++t) {
            if (const int r = tick(); r != 0) results.push_back(r);
        }
        return results;
    }
    void ride_south(int tiles) {
        for (int k = 0; k < tiles; ++k) {
            start_step(s, kSouth);
            // At speed 5 a 20-pixel tile takes four ticks.
            for (int t = 0; t < 4; ++t) tick();
        }
    }
};

TEST(TileTests, EachCodeReadsTheTwoVehicleBits) {
    constexpr int A = 16, B = 32;
    const struct {
        int code;
        bool none, a, b, ab;
    } cases[] = {{1, false, true, false, true},  {2, false, false, true, true},
                 {3, false, false, false, true}, {4, false, true, true, true},
                 {5, true, false, true, false},  {6, true, true, false, false},
                 {7, true, false, false, false}, {8, true, true, true, true}};
    // The four values cover each combination of the two bits. Code 5, for instance, holds where A
    // is clear: true for 0 and B, false for A and A | B. The 15 sets the four low bits, which must
    // not change the answer.
    for (const auto& c : cases) {
        EXPECT_EQ(tile_test(c.code, 0, false), c.none) << c.code;
        EXPECT_EQ(tile_test(c.code, A | 15, false), c.a) << c.code;
        EXPECT_EQ(tile_test(c.code, B, false), c.b) << c.code;
        EXPECT_EQ(tile_test(c.code, A | B, false), c.ab) << c.code;
    }
    // A code outside 1 to 8 tests nothing and gives back the third argument.
    for (const int other : {0, 9, -1, 70000}) {
        EXPECT_FALSE(tile_test(other, A, false));
        EXPECT_TRUE(tile_test(other, A, true));
    }
}

TEST(Boarding, OnlyFromATileThatPassesAndWithTheRecordsWords) {
    for (const int from : {data::kTestA, data::kTestNotA}) {
        auto v = boat();
        v.mount_from = from;
        v.speed = 99;  // more than a tile a tick
        Ride r(v);
        r.board();
        // The test reads the tile the party stands on, (4, 3), which is land: requiring bit A
        // refuses the boarding, requiring its absence allows it.
        ASSERT_EQ(r.v.riding(), from == data::kTestNotA) << from;
        if (!r.v.riding()) continue;
        EXPECT_EQ(r.v[kVehicleNpc], 0);
        EXPECT_EQ(r.v[kVehicleSpeed], 20) << "held as a script holds a walking speed";
        EXPECT_EQ(r.v[kVehicleSavedSpeed], 4);
        // The walk to the boat has its own speed of 10; the boat's speed applies only after
        // arrival, and the walking speed of 4 is kept for getting off.
        EXPECT_EQ(r.s.walkers[0].speed, 10);
        EXPECT_EQ(r.bits(), kVehApproach);
        // The riding tag is already on during the approach; check_tag gives -1 for on and 0 for
        // off.
        EXPECT_EQ(data::check_tag(r.game.tags, kRidingTag, 0), -1);
        EXPECT_TRUE(vehicle_animating(r.game));
    }
}

TEST(Boarding, ThePartyWalksToTheBoatRisesFastThenSlowAndTheBoxComes) {
    auto v = boat();
    v.elevation = 10;
    Ride r(v);
    r.board();
    // Results share one number: 0 is nothing, box n comes as n + 1, and a button's script n comes
    // as -n. That leaves 1 free for the button action -1.
    EXPECT_EQ(r.until(kVehRise), std::vector<int>{2}) << "box 1 comes back as 2";
    EXPECT_EQ(r.s.trail[0].x, 5 * kTileSize) << "over the wall onto the water";
    EXPECT_EQ(r.s.walkers[0].speed, 5);
    // The rise begins on the tick the party arrives.
    std::vector<int> heights = {r.s.trail[0].z};
    // The climb is 4, 3, 2 and 1, which makes 10. The last 10 in the list is the tick that finds
    // the height reached and clears the bit. The size limit ends the loop should the bit stay set.
    while (r.bits() == kVehRise && heights.size() < 10) {
        r.tick();
        heights.push_back(r.s.trail[0].z);
    }
    EXPECT_EQ(heights, (std::vector<int>{4, 7, 9, 10, 10})) << "the bit clears a tick late";
    EXPECT_EQ(r.bits(), 0);
    EXPECT_FALSE(heroes_shown(r.game));
    EXPECT_TRUE(vehicle_shadow(r.game));
}

TEST(Riding, ALiftedVehicleHasAShadowUnlessItsFlagsSayNo) {
    for (const bool shadow : {true, false}) {
        auto v = boat();
        v.elevation = 10;
        if (!shadow) v.flags |= data::kVehNoShadow;
        Ride r(v);
        r.board();
        r.until(0);
        auto& video = r.game.display.video;
        // The page is filled with colour 5, so a pixel still 5 afterwards was left alone by
        // draw_npcs, and 0 is the shadow.
        display::fill_rect(video, 0, 0, 320, 200, 5, video.draw_page);
        draw_npcs(r.game);
        const int x = 5 * kTileSize - r.s.camera_x;
        const int y = 3 * kTileSize - r.s.camera_y;
        EXPECT_EQ(display::get_pixel(video, x + 9, y + 15, video.draw_page), shadow ? 0 : 5)
            << shadow;
        EXPECT_EQ(display::get_pixel(video, x + 4, y + 15, video.draw_page), 5) << "only under it";
    }
}

TEST(Riding, WallsAndTheBlockedByTestUnlessTheVehicleOverridesThem) {
    constexpr int A = builder::kVehicleA;
    const struct {
        const char* what;
        int flags, override_walls;
        int here, there;  // passability of the water tile and of the one east of it
        bool moves;
    } cases[] = {
        {"water to water", 0, 0, A, A, true},
        {"water to land", 0, 0, A, 0, false},
        {"a wall on the way", 0, 0, A | builder::kWallEast, A, false},
        {"a wall where walls are overridden", 0, data::kTestA, A | builder::kWallEast, A, true},
        {"a wall passed through", data::kVehPassWalls, 0, A | builder::kWallEast, A, true},
        // Whatever skips the walls skips the whole test of the move, the blocked-by test too.
        {"land, with walls overridden", 0, data::kTestA, A, 0, true},
    };
    for (const auto& c : cases) {
        auto v = boat();
        v.flags |= c.flags;
        v.override_walls = c.override_walls;
        Ride r(v);
        r.board();
        r.until(0);
        // The passability is rewritten only once the party is aboard, so boarding runs on the lake
        // as built, and the two tiles then decide just the one step east.
        display::write_pass_tile(r.game.display.map, 5, 3, c.here);
        display::write_pass_tile(r.game.display.map, 6, 3, c.there);
        start_step(r.s, kEast);
        for (int t = 0; t < 4; ++t) r.tick();
        EXPECT_EQ(r.s.trail[0].x, (c.moves ? 6 : 5) * kTileSize) << c.what;
    }
}

TEST(Riding, TheButtonsOnlyWhenTheLeaderStandsStill) {
    const struct {
        int action;
        int result;
        int state;  // afterwards, with no elevation
    } cases[] = {{-2, 0, 0}, {-1, 1, 0}, {0, 0, kVehCheckSpot}, {7, -7, 0}};
    for (const auto& c : cases) {
        for (const int control : {input::kControlUse, input::kControlMenu}) {
            // The other button gets -2, which does nothing, so a result can only come from the
            // control pressed.
            auto v = boat();
            (control == input::kControlUse ? v.use_action : v.menu_action) = c.action;
            (control == input::kControlUse ? v.menu_action : v.use_action) = -2;
            Ride r(v);
            r.board();
            r.until(0);
            // vehicle_tick is called without movement_step, so the step started here is not used
            // up and the leader stays in motion until ygo is zeroed by hand. The same press then
            // counts.
            start_step(r.s, kSouth);
            EXPECT_EQ(vehicle_tick(r.game), 0);
            r.game.controls.fill(0);
            r.game.controls[static_cast<std::size_t>(control)] = 2;
            EXPECT_EQ(vehicle_tick(r.game), 0) << c.action << ": moving";
            r.s.walkers[0].ygo = 0;
            EXPECT_EQ(vehicle_tick(r.game), c.result) << c.action << " " << control;
            // With no elevation there is nothing to descend, so action 0 goes straight to checking
            // the spot.
            EXPECT_EQ(r.bits(), c.state) << c.action << " " << control;
        }
    }
}

TEST(Leaving, RefusedOverWaterThenWalkedOffOntoTheShoreWithoutBoardingAgain) {
    auto v = boat();
    v.elevation = 4;
    v.dismount_action = 1;
    Ride r(v);
    r.board();
    r.until(0);
    // Facing south over the water: landing, the check refuses, up again.
    r.ride_south(1);
    r.tick(input::kControlUse);
    EXPECT_EQ(r.bits(), kVehLand);
    // The boat is at (5, 4) and the tile ahead, (5, 5), is water, which dismount_to rejects. The
    // list is empty because a refusal does not run the dismount action.
    EXPECT_TRUE(r.until(kVehRise).empty());
    r.until(0);
    // Facing the shore to the west: down, off and onto it, and the box of getting off.
    r.s.trail[0].dir = kWest;
    r.tick(input::kControlUse);
    const auto results = r.until(0);
    // Boarding also answers 2, since the mount action is box 1 too. A second 2 here would mean the
    // party had boarded again while stepping ashore.
    EXPECT_EQ(results, std::vector<int>{2}) << "only the box of getting off";
    EXPECT_FALSE(r.v.riding());
    EXPECT_EQ(r.s.trail[0].x, 4 * kTileSize);
    EXPECT_EQ(r.s.trail[0].y, 4 * kTileSize);
    for (const auto& e : r.s.trail) EXPECT_EQ(e.z, 0);
    EXPECT_EQ(r.s.walkers[0].speed, 4);
    EXPECT_EQ(data::check_tag(r.game.tags, kRidingTag, 0), 0);
    EXPECT_GE(r.s.battle_countdown, 40);
    EXPECT_EQ(r.game.map.npc_instances[data::npc_instance_word(data::kNpcX, 0)], 5 * kTileSize)
        << "the boat stays on the water";
}

TEST(VehicleScripts, ButtonsStartVehicleScriptsAndLeavingAtOnceStartsTheDismountOne) {
    auto v = boat();
    v.use_action = 7;
    v.dismount_action = -8;
    v.elevation = 6;
    Ride r(v);
    r.board();
    r.until(0);
    r.game.controls.fill(0);
    r.game.controls[input::kControlUse] = 2;
    // vehicle_step acts on the result where vehicle_tick only returns it: the -7 becomes script 7
    // in slot 0.
    EXPECT_FALSE(vehicle_step(r.game));
    ASSERT_EQ(r.game.script.script_top, 0);
    EXPECT_EQ(r.game.script.slots[0].script_id, 7);

    // Button actions name a script by a positive number, the dismount action by a negative one, so
    // -8 starts script 8, on top of the one still running.
    leave_vehicle_from_script(r.game);
    EXPECT_FALSE(r.v.riding());
    ASSERT_EQ(r.game.script.script_top, 1);
    EXPECT_EQ(r.game.script.slots[1].script_id, 8);
    // No landing or walk takes place, so the height must be cleared and the followers gathered on
    // the leader's column in the whole trail at once.
    for (const auto& e : r.s.trail) {
        EXPECT_EQ(e.z, 0);
        EXPECT_EQ(e.x, r.s.trail[0].x);
    }
    EXPECT_EQ(r.s.walkers[0].speed, 4);
}

}  // namespace
}  // namespace vellum::walkabout
