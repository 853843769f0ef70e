// The author's debug keys while walking.

#include "play/debug_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "support/game_fixture.h"
#include "support/loaded_game.h"
#include "support/quiet_platform.h"
#include "support/walkabout_fixture.h"

namespace vellum::walkabout {

using play::debug_keys;
namespace {

using platform::TimelineAction;
using test::Bare;
using test::kKeySpace;
using test::Played;

TEST(DebugKeys, F7TogglesTheLevelUpBugAndSaysSo) {
    Bare b;
    // One press serves both calls below: F7 toggles again on the second, unlike F11, which needs a
    // new press.
    b.press({65});
    debug_keys(b.game);
    EXPECT_TRUE(data::general_option(b.gen, data::kOptionLevelUpBug));
    EXPECT_EQ(b.s.map_name, "levelup bug enabled");
    EXPECT_EQ(b.s.name_timer, 15);
    // A value other than 15 shows that the second toggle restarts the timer too.
    b.s.name_timer = 3;
    debug_keys(b.game);
    EXPECT_FALSE(data::general_option(b.gen, data::kOptionLevelUpBug));
    EXPECT_EQ(b.s.map_name, "levelup bug disabled");
    EXPECT_EQ(b.s.name_timer, 15);
    EXPECT_EQ(b.gen[data::kGenOptionBits], 0) << "no other option changed";
}

TEST(DebugKeys, F11TurnsWallsOffAndOn) {
    Bare b;
    b.press({87});
    debug_keys(b.game);
    EXPECT_TRUE(b.s.walls_off);
    b.press({});
    debug_keys(b.game);
    EXPECT_TRUE(b.s.walls_off) << "only a new press";
    b.press({87});
    debug_keys(b.game);
    EXPECT_FALSE(b.s.walls_off);
}

TEST(DebugKeys, CtrlWithTheKeypadSignsChangesTheTickLength) {
    // Scan codes 29, 74 and 78 are Ctrl, keypad minus and keypad plus. The length moves by one and
    // stays within 10 to 160: 11 goes to 10, while 10 stays put but is still shown. Without Ctrl
    // the text stays empty.
    const struct {
        std::initializer_list<int> keys;
        int tick_ms, after;
        std::string text;
    } cases[] = {
        {{29, 74}, 80, 79, "79"}, {{29, 74}, 10, 10, "10"},    {{29, 74}, 11, 10, "10"},
        {{29, 78}, 80, 81, "81"}, {{29, 78}, 160, 160, "160"}, {{74}, 80, 80, ""},
        {{78}, 80, 80, ""},
    };
    for (const auto& c : cases) {
        Bare b;
        b.game.tick_clock.speed_ms = c.tick_ms;
        b.press(c.keys);
        debug_keys(b.game);
        EXPECT_EQ(b.game.tick_clock.speed_ms, c.after) << c.tick_ms << " " << c.text;
        EXPECT_EQ(b.s.debug_text, c.text) << c.tick_ms;
    }
}

TEST(DebugKeys, F5MakesTheCameraFollowTheNextWalker) {
    // In mode 0 the target moves on by 5 and wraps from 15 to 0. From another mode the key returns
    // to mode 0 and target 0 whatever the old target was, so 12 in mode 1 does not become 17.
    const struct {
        int mode, target;
        int after_mode, after_target;
    } cases[] = {
        {0, 0, 0, 5}, {0, 5, 0, 10}, {0, 10, 0, 15}, {0, 15, 0, 0},
        {2, 3, 0, 0}, {-1, 7, 0, 0}, {1, 12, 0, 0},
    };
    for (const auto& c : cases) {
        Bare b;
        b.gen[data::kGenCameraMode] = c.mode;
        b.gen[data::kGenCameraArg1] = c.target;
        b.press({63});
        debug_keys(b.game);
        EXPECT_EQ(b.gen[data::kGenCameraMode], c.after_mode) << c.mode << " " << c.target;
        EXPECT_EQ(b.gen[data::kGenCameraArg1], c.after_target) << c.mode << " " << c.target;
    }
}

TEST(DebugKeys, F6WithAnArrowPansUnlessAPanIsUnderWay) {
    // Directions are 0 for up, 1 for right and 2 for down. A pan is under way when the mode is 2
    // and steps is above 0, so {64, 75} with 3 steps changes nothing, while mode 2 with 0 steps
    // accepts a new pan.
    const struct {
        std::initializer_list<int> keys;
        int mode, steps;
        int after_mode, dir, after_steps;
    } cases[] = {
        {{64, 77}, 0, 0, 2, 1, 1},  {{64, 72}, -1, 0, 2, 0, 1}, {{64, 80}, 2, 0, 2, 2, 1},
        {{64, 75}, 2, 3, 2, -1, 3}, {{64}, 0, 0, 0, -1, 0},     {{77}, 0, 0, 0, -1, 0},
    };
    for (const auto& c : cases) {
        Bare b;
        b.gen[data::kGenCameraMode] = c.mode;
        // -1 is not a direction, so finding it afterwards means that no pan was begun.
        b.gen[data::kGenCameraArg1] = -1;
        b.gen[data::kGenCameraArg2] = c.steps;
        b.press(c.keys);
        debug_keys(b.game);
        EXPECT_EQ(b.gen[data::kGenCameraMode], c.after_mode);
        EXPECT_EQ(b.gen[data::kGenCameraArg1], c.dir);
        EXPECT_EQ(b.gen[data::kGenCameraArg2], c.after_steps);
        if (c.dir >= 0) {
            EXPECT_EQ(b.gen[data::kGenCameraArg3], 5);
        }
    }
}

TEST(DebugKeys, F1WithTildeSnapsTheLeaderToTheGrid) {
    const struct {
        int x, y;
        int to_x, to_y;
    } cases[] = {{47, 33, 40, 20}, {40, 20, 40, 20}, {19, 0, 0, 0}, {-7, -25, 0, -20}};
    // Coordinates are cut toward zero to a multiple of 20: 47 / 20 = 2 gives 40, and -25 / 20 = -1
    // gives -20, not -40.
    for (const auto& c : cases) {
        // Were the mini-map to open instead, the tap would close it.
        Played p({{5000, TimelineAction::Tap, kKeySpace}});
        p.s.trail[0].x = c.x;
        p.s.trail[0].y = c.y;
        // A half-finished step must be dropped as well, or the leader would walk off the grid
        // again.
        p.s.walkers[0].xgo = 13;
        p.s.walkers[0].ygo = -4;
        p.game.keyboard.key_state.fill(0);
        p.game.keyboard.key_state[41] = 2;
        p.game.keyboard.key_state[59] = 2;
        debug_keys(p.game);
        EXPECT_EQ(p.loaded->platform.now_ms(), 0) << "no mini-map";
        EXPECT_EQ(p.s.trail[0].x, c.to_x) << c.x;
        EXPECT_EQ(p.s.trail[0].y, c.to_y) << c.y;
        EXPECT_EQ(p.s.walkers[0].xgo, 0);
        EXPECT_EQ(p.s.walkers[0].ygo, 0);
    }
}

}  // namespace
}  // namespace vellum::walkabout
