// The flow commands that hand the game to a door, the vehicle or a saved game: the door is used
// after the run, the ride ends at once; what the player lacks says so once in the log, and the
// script goes on.

#include <gtest/gtest.h>

#include <string>

#include "script/memory.h"
#include "walkabout/map.h"
#include "support/script_game.h"

namespace vellum::interpreter {

using namespace script;

namespace {

TEST(FlowCommands, UseDoorTakesTheDoorAfterTheRunWhereverTheLeaderStands) {
    const struct {
        const char* door;
        int map;
    } cases[] = {{"1", 1},
                 {"0", 0},
                 {"150", 0},
                 // The largest number a script can give: + 1 must not overflow.
                 {"add(add(multiply(multiply(32767, 32767), 2), multiply(32767, 4)), 1)", 0},
                 {"-5", 0}};
    for (const auto& c : cases) {
        auto source = test::script_game(std::string("script 2 { use_door(") + c.door +
                                        ")\n assign(global 1, 9) }");
        source.maps.push_back(builder::Map(12, 10, 0));
        source.maps[0].doors = {{.x = 9, .y = 9}, {.x = 1, .y = 1}};
        source.maps[1].doors = {{.x = 4, .y = 2}};
        source.maps[0].door_links = {{.from_door = 1, .to_door = 0, .to_map = 1}};
        test::ScriptGame t(source);
        ASSERT_EQ(t.start(2), kLoadStarted) << c.door;
        t.run(1);
        EXPECT_EQ(t.game.map.current, c.map) << c.door;
        EXPECT_EQ(t.m.door_request, 0) << c.door;
        EXPECT_EQ(t.game.walkabout.forced_door, 0) << c.door;
        t.run(2);
        EXPECT_EQ(t.global(1), 9) << c.door << ": the script goes on";
    }
}

TEST(FlowCommands, LeaveVehicleEndsTheRideAtOnce) {
    test::ScriptGame t("script 2 { leave_vehicle()\n assign(global 1, 9) }");
    auto& v = t.game.vehicle;
    v[walkabout::kVehicleRiding] = -1;
    v[walkabout::kVehicleSavedSpeed] = 2;
    ASSERT_EQ(t.start(2), kLoadStarted);
    t.run(1);
    EXPECT_FALSE(v.riding());
    EXPECT_EQ(t.game.walkabout.walkers[0].speed, 2);
    EXPECT_EQ(t.global(1), 9);
}

}  // namespace
}  // namespace vellum::interpreter
