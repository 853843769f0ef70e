// Doors: the check on arrival, links and their conditions, destinations that are not there, a
// door to the same map, and the forced door of text boxes and scripts.

#include "walkabout/doors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/bits.h"
#include "data/debug_log.h"
#include "data/vehicle_format.h"
#include "game/walkabout_state.h"
#include "support/game_fixture.h"
#include "support/loaded_game.h"
#include "support/temp_dir.h"
#include "walkabout/movement.h"
#include "walkabout/vehicles.h"

namespace vellum::walkabout {
namespace {

// Starts real games on a source of two small maps and moves the party through doors, then checks
// the map, the position and what was logged. Most tests set links or ride state first and call
// step_south, whose last movement ticks bring the party onto door 0 and run the door check there.
// The forced doors are called directly, without a step. kQuest is the tag that the links'
// conditions name.
constexpr int kQuest = 5;

// Two 10 x 8 maps. Map 0 has door 0 at (3, 7) and door 1 at (8, 2); map 1 has door 0 at
// (6, 1) and door 1 at (2, 5). The party starts on map 0 at (3, 6), just north of door 0.
builder::GameSource two_maps() {
    builder::GameSource source;
    source.maps = {builder::Map(10, 8, 100), builder::Map(10, 8, 100)};
    source.maps[0].doors = {{.x = 3, .y = 7}, {.x = 8, .y = 2}};
    source.maps[1].doors = {{.x = 6, .y = 1}, {.x = 2, .y = 5}};
    source.general.start_x = 3;
    source.general.start_y = 6;
    return source;
}

struct Doors : test::StartedGame {
    explicit Doors(const builder::GameSource& source) : StartedGame(source) {}
    // Five ticks at 4 pixels each cover one tile of 20 pixels. The check happens on arrival, so
    // with fewer ticks the door would not be tried at all.
    void step_south() {
        start_step(s, kSouth);
        for (int t = 0; t < 5; ++t) movement_step(game);
    }
    std::string log() const {
        // The log file may not exist when nothing was written to it, and that counts as an empty
        // log.
        const auto path = loaded->dir.path() / data::kDebugLogName;
        return std::filesystem::exists(path) ? test::read_file(path) : "";
    }
};

TEST(DoorCheck, TheFirstLinkWhoseConditionsHoldAndWhoseDestinationExistsIsTaken) {
    using L = builder::DoorLink;
    // A positive tag must be on and a negative one off, and a tag left out sets no condition.
    // Where no link holds, the party simply stays on the door's tile at 3, 7. A false condition is
    // passed over silently, but a destination that does not exist is logged before the next link
    // is tried.
    const struct {
        const char* what;
        std::vector<L> links;
        bool quest;
        int map, x, y;  // where the party ends, in tiles
        bool logged;
    } cases[] = {
        {"a plain link", {{.from_door = 0, .to_door = 1, .to_map = 1}}, false, 1, 2, 5, false},
        {"another door's link", {{.from_door = 1, .to_door = 1, .to_map = 1}}, false, 0, 3, 7,
         false},
        {"a false first condition", {{.from_door = 0, .to_map = 1, .tag_1 = kQuest}}, false, 0, 3,
         7, false},
        {"a false second condition", {{.from_door = 0, .to_map = 1, .tag_2 = -kQuest}}, true, 0, 3,
         7, false},
        {"a true condition",
         {{.from_door = 0, .to_door = 0, .to_map = 1, .tag_1 = kQuest, .tag_2 = -1}},
         true, 1, 6, 1, false},
        {"past a false one to the next",
         {{.from_door = 0, .to_door = 1, .to_map = 1, .tag_1 = kQuest},
          {.from_door = 0, .to_door = 0, .to_map = 1}},
         false, 1, 6, 1, false},
        {"past a map that is not there",
         {{.from_door = 0, .to_map = 7}, {.from_door = 0, .to_door = 1, .to_map = 1}}, false, 1, 2,
         5, true},
        {"past a door that is not there",
         {{.from_door = 0, .to_door = 60, .to_map = 1},
          {.from_door = 0, .to_door = 0, .to_map = 1}},
         false, 1, 6, 1, true},
    };
    for (const auto& c : cases) {
        auto source = two_maps();
        source.maps[0].door_links = c.links;
        Doors d(source);
        // The tag is set after the new game has started and before the step, since the links are
        // judged on arrival.
        data::set_bit(d.game.tags, 0, kQuest, c.quest ? 1 : 0);
        d.step_south();
        EXPECT_EQ(d.game.map.current, c.map) << c.what;
        EXPECT_EQ(d.s.trail[0].x, c.x * kTileSize) << c.what;
        EXPECT_EQ(d.s.trail[0].y, c.y * kTileSize) << c.what;
        // Compares two truths, so a message where none is due fails as well as a missing one.
        EXPECT_EQ(d.log().find("which does not exist; skipped") != std::string::npos, c.logged)
            << c.what << ": " << d.log();
        if (c.map == 1) {
            // Both values belong to a change of map: the new picture is still to be faded in, and
            // a battle is kept at least 40 away.
            EXPECT_EQ(d.game.display.palettes.fade_in_pending, 2) << c.what;
            EXPECT_GE(d.s.battle_countdown, 40) << c.what;
        }
    }
}

TEST(DoorCheck, ADoorToTheSameMapIsOneMapChangeAndKeepsTheRide) {
    auto source = two_maps();
    // The two links lead to each other, so a second door check on arrival would carry the party
    // straight back to door 0.
    source.maps[0].door_links = {{.from_door = 0, .to_door = 1, .to_map = 0},
                                 {.from_door = 1, .to_door = 0, .to_map = 0}};
    Doors d(source);
    auto& v = d.game.vehicle;
    // The ride is set up by hand instead of by boarding. The source has no NPCs, so 299 names an
    // empty slot.
    v[kVehicleRiding] = -1;
    v[kVehicleSpeed] = 5;
    v[kVehicleFlags] = data::kVehDoors;
    v[kVehicleElevation] = 6;
    v[kVehicleNpc] = 299;
    d.step_south();
    // Door 1 is where the party now stands, and it leads back: no arrival follows a door, so the
    // party stays.
    EXPECT_EQ(d.game.map.current, 0);
    EXPECT_EQ(d.s.trail[0].x, 8 * kTileSize);
    EXPECT_EQ(d.s.trail[0].y, 2 * kTileSize);
    EXPECT_FALSE(d.game.map.same_map) << "cleared once the map is prepared";
    EXPECT_TRUE(v.riding());
    // The whole trail is lifted to the vehicle's elevation, not just the leader's entry, and the
    // leader takes the vehicle's speed.
    for (const auto& e : d.s.trail) EXPECT_EQ(e.z, 6);
    EXPECT_EQ(d.s.walkers[0].speed, 5);
    // Standing still for ten ticks must not set the door off either.
    for (int t = 0; t < 10; ++t) movement_step(d.game);
    EXPECT_EQ(d.s.trail[0].y, 2 * kTileSize);
}

TEST(DoorCheck, ARideWithoutTheDoorsBitPassesOverDoorsAndAnotherMapEndsTheRide) {
    for (const bool doors : {false, true}) {
        auto source = two_maps();
        source.maps[0].door_links = {{.from_door = 0, .to_door = 1, .to_map = 1}};
        Doors d(source);
        auto& v = d.game.vehicle;
        v[kVehicleRiding] = -1;
        v[kVehicleFlags] = doors ? data::kVehDoors : 0;
        v[kVehicleSavedSpeed] = 4;
        v[kVehicleNpc] = 299;
        d.step_south();
        // Without the bit, the party crosses the door's tile, stays on map 0 and keeps riding.
        // With it, the door leads to map 1 and the ride is over.
        EXPECT_EQ(d.game.map.current, doors ? 1 : 0) << doors;
        EXPECT_EQ(v.riding(), !doors) << doors;
    }
}

TEST(ForcedDoors, TheBoxOrScriptDoorIsUsedWhereverTheLeaderStandsAndNeverLasts) {
    auto source = two_maps();
    source.maps[0].door_links = {{.from_door = 1, .to_door = 0, .to_map = 1}};
    // Only door 1 has a link. 150 and -7 are no doors at all: they must change nothing, yet still
    // be cleared, or a later check would find them waiting. The leader stands at 3, 6, on neither
    // door.
    for (const int door : {1, 150, -7}) {
        Doors d(source);
        use_door_from_box(d.game, door, 0);
        EXPECT_EQ(d.game.map.current, door == 1 ? 1 : 0) << door;
        EXPECT_EQ(d.s.forced_door, 0) << door;
    }
    Doors d(source);
    use_door_from_script(d.game, 1);
    EXPECT_EQ(d.game.map.current, 1);
    // Door 0 of map 1 is at 6, 1, so the row shows that the link's destination was used.
    EXPECT_EQ(d.s.trail[0].y, 1 * kTileSize);
}

}  // namespace
}  // namespace vellum::walkabout
