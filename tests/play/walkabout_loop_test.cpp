// The walkabout's tick and what it drives besides walking: the camera, tile animation, the
// play-time clock, the map name, the mini-map and the author's debug keys; and a walk through
// the demo game.

#include "play/walkabout_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "data/bits.h"
#include "display/font.h"
#include "display/map_layer.h"
#include "display/text.h"
#include "party/party.h"
#include "play/debug_keys.h"
#include "support/game_fixture.h"
#include "support/loaded_game.h"
#include "support/quiet_platform.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"
#include "walkabout/camera.h"
#include "walkabout/drawing.h"
#include "walkabout/map.h"
#include "walkabout/movement.h"
#include "walkabout/npcs.h"
#include "walkabout/play_clock.h"
#include "walkabout/tile_animation.h"

namespace vellum::walkabout {

using play::debug_keys;
using play::walkabout_tick;
namespace {

namespace fs = std::filesystem;
using platform::TimelineAction;

constexpr int kKeyUp = 72;
constexpr int kKeyRight = 77;
constexpr int kKeyAlt = 56;  // one of the menu keys
constexpr int kKeySpace = 57;
constexpr int kTickMs = 55;

// A game without files: for the parts of the walkabout that only read and write its state.
struct Bare {
    test::QuietPlatform platform;
    game::Game game{platform};
    State& s = game.walkabout;
    data::WordBuffer& gen = game.general_data;

    Bare(int width = 40, int height = 30) {
        game.map.width = width;
        game.map.height = height;
    }
    void press(std::initializer_list<int> codes) {
        game.keyboard.key_state.fill(0);
        for (int code : codes) game.keyboard.key_state[static_cast<std::size_t>(code)] = 2;
    }
};

// The builder's game on a 16 x 10 map of numbered tiles, started at tile (3, 3).
struct Played : test::StartedGame {
    static builder::GameSource default_source() {
        builder::GameSource source;
        source.general.start_x = 3;
        source.general.start_y = 3;
        return source;
    }
    explicit Played(std::vector<platform::TimelineEvent> events = {},
                    const builder::GameSource& source = default_source())
        : StartedGame(source, std::move(events)) {}
    void ticks(int n) {
        for (int t = 0; t < n; ++t) ASSERT_TRUE(walkabout_tick(game));
    }
};

using test::shows_text;

TEST(Camera, FollowsAWalkerOrAnNpcAndKeepsInsideCroppedMapsOnly) {
    const struct {
        const char* what;
        int edge_mode;
        int mode, target;
        int x, y;  // of the one followed
        int camera_x, camera_y;
    } cases[] = {
        {"the leader in the middle", 0, 0, 0, 400, 300, 250, 210},
        {"near the top-left corner", 0, 0, 0, 20, 20, 0, 0},
        {"near the bottom-right corner", 0, 0, 0, 780, 580, 480, 400},
        {"wrapping maps show what is beyond", 1, 0, 0, 20, 20, -130, -70},
        {"so do maps with an edge tile", 2, 0, 0, 780, 580, 630, 490},
        {"the third walker", 0, 0, 10, 400, 300, 250, 210},
        {"an NPC", 0, 1, 7, 300, 200, 150, 110},
        {"an NPC by the edge", 0, 1, 7, 700, 10, 480, 0},
    };
    for (const auto& c : cases) {
        Bare b;
        b.game.map.properties[kMapEdgeMode] = c.edge_mode;
        b.gen[data::kGenCameraMode] = c.mode;
        b.gen[data::kGenCameraArg1] = c.target;
        if (c.mode == 0) {
            b.s.trail[static_cast<std::size_t>(c.target)].x = c.x;
            b.s.trail[static_cast<std::size_t>(c.target)].y = c.y;
        } else {
            npc_field(b.game.map, kNpcX, c.target) = c.x;
            npc_field(b.game.map, kNpcY, c.target) = c.y;
        }
        update_camera(b.game);
        EXPECT_EQ(b.s.camera_x, c.camera_x) << c.what;
        EXPECT_EQ(b.s.camera_y, c.camera_y) << c.what;
    }
    // Something to follow that is not there leaves the camera alone; so do other modes.
    for (const auto& [mode, target] : {std::pair{0, 16}, {0, -1}, {1, 300}, {-1, 0}, {4, 0}}) {
        Bare b;
        b.s.camera_x = 33;
        b.s.camera_y = 44;
        b.gen[data::kGenCameraMode] = mode;
        b.gen[data::kGenCameraArg1] = target;
        update_camera(b.game);
        EXPECT_EQ(b.s.camera_x, 33) << mode << " " << target;
        EXPECT_EQ(b.s.camera_y, 44) << mode << " " << target;
    }
}

// A room smaller than the screen: wherever the leader walks, the room stays put at the
// screen's top-left rather than jumping by the difference as the leader crosses its middle.
TEST(Camera, ACroppedMapSmallerThanTheScreenStaysPut) {
    for (const int x : {0, 40, 100, 180}) {
        Bare b(10, 8);
        b.s.trail[0].x = x;
        b.s.trail[0].y = x / 2;
        update_camera(b.game);
        EXPECT_EQ(b.s.camera_x, 0) << x;
        EXPECT_EQ(b.s.camera_y, 0) << x;
    }
}

TEST(Camera, APanMovesByItsStepsThenStops) {
    const struct {
        int dir;
        int dx, dy;
    } cases[] = {{0, 0, -40}, {1, 40, 0}, {2, 0, 40}, {3, -40, 0}};
    for (const auto& c : cases) {
        Bare b;
        b.gen[data::kGenCameraMode] = 2;
        b.gen[data::kGenCameraArg1] = c.dir;
        b.gen[data::kGenCameraArg2] = 10;
        b.gen[data::kGenCameraArg3] = 4;
        for (int t = 0; t < 9; ++t) update_camera(b.game);
        EXPECT_EQ(b.gen[data::kGenCameraMode], 2) << c.dir << ": still panning";
        update_camera(b.game);
        EXPECT_EQ(b.gen[data::kGenCameraMode], -1) << c.dir;
        EXPECT_EQ(b.gen[data::kGenCameraArg2], 0) << c.dir;
        update_camera(b.game);
        EXPECT_EQ(b.s.camera_x, c.dx) << c.dir << ": 40 pixels, not clamped";
        EXPECT_EQ(b.s.camera_y, c.dy) << c.dir;
    }
}

TEST(Camera, AGlideSettlesOnItsPointOrGivesUpFarOutside) {
    const struct {
        const char* what;
        int to_x, to_y, speed_x, speed_y;
        int camera_x, camera_y;  // when it stops
    } cases[] = {
        {"arrives on both axes", 100, 37, 8, 5, 100, 37},
        {"slows down rather than swinging round", 3, -7, 5, 9, 3, -7},
        {"already there", 0, 0, 4, 4, 0, 0},
        {"beyond the left edge", -1000, 0, 8, 1, -328, 0},
        {"below the map", 0, 2000, 1, 50, 0, 650},
    };
    for (const auto& c : cases) {
        Bare b;  // 800 x 600 pixels
        b.gen[data::kGenCameraMode] = 3;
        b.gen[data::kGenCameraArg1] = c.to_x;
        b.gen[data::kGenCameraArg2] = c.to_y;
        b.gen[data::kGenCameraArg3] = c.speed_x;
        b.gen[data::kGenCameraArg4] = c.speed_y;
        int ticks = 0;
        while (b.gen[data::kGenCameraMode] == 3 && ticks < 1000) {
            update_camera(b.game);
            ++ticks;
        }
        EXPECT_EQ(b.gen[data::kGenCameraMode], -1) << c.what;
        EXPECT_EQ(b.s.camera_x, c.camera_x) << c.what;
        EXPECT_EQ(b.s.camera_y, c.camera_y) << c.what;
    }
}

// Pattern p's words: start offset, disable tag, nine codes, nine operands.
void set_pattern(MapState& m, int p, std::vector<int> codes, std::vector<int> operands,
                 int disable_tag = 0) {
    auto* words = &m.tile_animation[static_cast<std::size_t>(20 * p)];
    std::fill(words, words + 20, 0);
    words[1] = disable_tag;
    std::copy(codes.begin(), codes.end(), words + 2);
    std::copy(operands.begin(), operands.end(), words + 11);
}

TEST(TileAnimation, StepCodesMoveTheOffsetByTheirOperands) {
    const struct {
        const char* what;
        std::vector<int> codes, operands;
        int ticks;
        int offset, step, delay;
    } cases[] = {
        {"up a row per operand", {1, 5}, {2, 3}, 1, -32, 2, 3},
        {"down", {2, 5}, {1, 3}, 1, 16, 2, 3},
        {"right", {3, 5}, {3, 3}, 1, 3, 2, 3},
        {"left", {4, 5}, {2, 3}, 1, -2, 2, 3},
        {"a wait counts down", {3, 5}, {1, 3}, 3, 1, 2, 1},
        {"then the next step runs", {3, 5, 3, 5}, {1, 3, 1, 3}, 4, 2, 4, 3},
        {"0 starts again at once", {3, 5, 0}, {1, 1, 0}, 2, 1, 2, 1},
        {"unknown codes only advance", {9, 3, 5}, {5, 2, 1}, 1, 2, 3, 1},
        {"at most ten steps a tick",
         {3, 3, 3, 3, 3, 3, 3, 3, 3},
         {1, 1, 1, 1, 1, 1, 1, 1, 1},
         1,
         10,
         1,
         0},
        {"and ten more the next",
         {3, 3, 3, 3, 3, 3, 3, 3, 3},
         {1, 1, 1, 1, 1, 1, 1, 1, 1},
         2,
         20,
         2,
         0},
        {"an all-zero pattern stands still", {}, {}, 5, 0, 0, 0},
        {"the ninth step wraps to the first",
         {5, 5, 5, 5, 5, 5, 5, 5, 3},
         {1, 1, 1, 1, 1, 1, 1, 1, 1},
         9,
         1,
         1,
         1},
        {"a tag that is off starts again", {3, 6, 5}, {1, 7, 2}, 1, 0, 0, 0},
        {"a tag that is on goes on", {3, 6, 5}, {1, -7, 2}, 1, 1, 3, 2},
    };
    for (const auto& c : cases) {
        for (int p : {0, 1}) {
            Bare b;
            set_pattern(b.game.map, p, c.codes, c.operands);
            for (int t = 0; t < c.ticks; ++t) step_tile_animation(b.game);
            const auto& a = b.game.map.animation[static_cast<std::size_t>(p)];
            const auto& other = b.game.map.animation[static_cast<std::size_t>(1 - p)];
            EXPECT_EQ(a.offset, c.offset) << c.what << ", pattern " << p;
            EXPECT_EQ(a.step, c.step) << c.what << ", pattern " << p;
            EXPECT_EQ(a.delay, c.delay) << c.what << ", pattern " << p;
            EXPECT_EQ(other.offset, 0) << c.what << ": the other pattern";
        }
    }
}

TEST(TileAnimation, TheDisableTagHoldsThePatternWhereItIs) {
    Bare b;
    // A step right every other tick, nine steps round.
    const std::vector<int> codes = {3, 5, 3, 5, 3, 5, 3, 5, 3};
    const std::vector<int> ones = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    set_pattern(b.game.map, 0, codes, ones, 9);
    set_pattern(b.game.map, 1, codes, ones);
    step_tile_animation(b.game);
    EXPECT_EQ(b.game.map.animation[0].offset, 1) << "tag 9 is off";
    data::set_bit(b.game.tags, 0, 9, 1);
    for (int t = 0; t < 6; ++t) step_tile_animation(b.game);
    EXPECT_EQ(b.game.map.animation[0].offset, 1);
    EXPECT_EQ(b.game.map.animation[0].delay, 1) << "not even the wait counts down";
    EXPECT_EQ(b.game.map.animation[1].offset, 8) << "the other pattern runs on";
    data::set_bit(b.game.tags, 0, 9, 0);
    step_tile_animation(b.game);
    EXPECT_EQ(b.game.map.animation[0].offset, 2);
}

TEST(TileAnimation, APatternThatOnlyEverMovesOneWayKeepsGoing) {
    Bare b;
    set_pattern(b.game.map, 0, {2, 2, 2, 2, 2, 2, 2, 2, 2},
                {32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767});
    set_pattern(b.game.map, 1, {1, 1, 1, 1, 1, 1, 1, 1, 1},
                {32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767});
    b.game.map.tile_map[0] = 16;
    b.game.map.tile_map[1] = 10;
    b.game.map.tile_map[2] = 160 | (208 << 8);
    auto& video = b.game.display.video;
    display::open_display(video, b.platform);
    int last_down = 0;
    int last_up = 0;
    for (int t = 0; t < 600; ++t) {
        display_walkabout(b.game);
        const auto& a = b.game.map.animation;
        ASSERT_GE(a[0].offset, last_down) << t;
        ASSERT_LE(a[1].offset, last_up) << t;
        last_down = a[0].offset;
        last_up = a[1].offset;
    }
    EXPECT_GT(last_down, 600 * 16);
}

// A clock the test sets.
struct ClockPlatform : test::QuietPlatform {
    platform::CalendarTime now;
    platform::CalendarTime calendar_time() override { return now; }
};

TEST(PlayTime, SecondsCarryIntoMinutesHoursAndDaysUpToTheCap) {
    const struct {
        const char* what;
        int start[4];  // days, hours, minutes, seconds
        int from[3];   // the clock: hour, minute, second
        int to[3];
        int expected[4];
    } cases[] = {
        {"one second", {0, 0, 0, 0}, {10, 0, 0}, {10, 0, 1}, {0, 0, 0, 1}},
        {"not yet a second", {0, 0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {0, 0, 0, 0}},
        {"at most one second a tick", {0, 0, 0, 0}, {10, 0, 0}, {10, 0, 9}, {0, 0, 0, 1}},
        {"59 seconds make a minute", {0, 0, 3, 59}, {10, 0, 0}, {10, 0, 1}, {0, 0, 4, 0}},
        {"59 minutes make an hour", {0, 5, 59, 59}, {10, 0, 0}, {10, 0, 1}, {0, 6, 0, 0}},
        {"23:59:59 makes a day", {2, 23, 59, 59}, {10, 0, 0}, {10, 0, 1}, {3, 0, 0, 0}},
        {"days stop at 32767", {32767, 23, 59, 59}, {10, 0, 0}, {10, 0, 1}, {32767, 0, 0, 0}},
        {"midnight: the clock goes back a day",
         {0, 0, 0, 0},
         {23, 59, 59},
         {0, 0, 0},
         {0, 0, 0, 1}},
        {"going back less than an hour waits", {0, 0, 0, 0}, {10, 0, 0}, {9, 30, 0}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        ClockPlatform clock;
        game::Game game{clock};
        auto& gen = game.general_data;
        clock.now = {2024, 5, 6, c.from[0], c.from[1], c.from[2]};
        advance_play_time(game);
        for (int i = 0; i < 4; ++i)
            gen[static_cast<std::size_t>(data::kGenPlayDays + i)] = c.start[i];
        clock.now = {2024, 5, 6, c.to[0], c.to[1], c.to[2]};
        advance_play_time(game);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(gen[static_cast<std::size_t>(data::kGenPlayDays + i)], c.expected[i])
                << c.what << ", word " << data::kGenPlayDays + i;
        }
    }
}

TEST(PlayTime, CountsFromTheSecondItLastCounted) {
    ClockPlatform clock;
    game::Game game{clock};
    auto& seconds = game.general_data[data::kGenPlaySeconds];
    clock.now = {2024, 5, 6, 10, 0, 0};
    advance_play_time(game);
    const int base = seconds;
    clock.now.second = 9;
    advance_play_time(game);
    advance_play_time(game);
    EXPECT_EQ(seconds, base + 1) << "the late second is not made up";
    clock.now.second = 10;
    advance_play_time(game);
    EXPECT_EQ(seconds, base + 2);
    // Half an hour back: nothing until the clock is past the last counted second again.
    clock.now = {2024, 5, 6, 9, 30, 0};
    advance_play_time(game);
    clock.now = {2024, 5, 6, 10, 0, 10};
    advance_play_time(game);
    EXPECT_EQ(seconds, base + 2);
    clock.now.second = 11;
    advance_play_time(game);
    EXPECT_EQ(seconds, base + 3);
}

TEST(Tick, HoldingUpAndRightWalksUpOnly) {
    Played p({{0, TimelineAction::Down, kKeyUp}, {0, TimelineAction::Down, kKeyRight}});
    p.ticks(1);
    EXPECT_EQ(p.s.walkers[0].ygo, 16);
    EXPECT_EQ(p.s.walkers[0].xgo, 0);
    p.ticks(9);
    EXPECT_EQ(p.s.trail[0].x, 60);
    EXPECT_EQ(p.s.trail[0].y, 20) << "two steps up";
    EXPECT_EQ(p.s.trail[0].dir, kNorth);
}

TEST(Tick, TheMenuKeyBetweenTilesLeavesTheWalkAlone) {
    const auto walk = [](bool menu) {
        std::vector<platform::TimelineEvent> events = {{0, TimelineAction::Down, kKeyRight}};
        if (menu) events.push_back({2 * kTickMs + 1, TimelineAction::Tap, kKeyAlt});
        Played p(events);
        p.ticks(12);
        return std::pair{p.s.trail, p.s.walkers};
    };
    const auto [trail, walkers] = walk(true);
    const auto [plain_trail, plain_walkers] = walk(false);
    EXPECT_EQ(trail[0].x, 60 + 40 + 8) << "two steps and a bit";
    for (int k = 0; k < kTrailLength; ++k) {
        EXPECT_EQ(trail[static_cast<std::size_t>(k)].x, plain_trail[static_cast<std::size_t>(k)].x);
    }
    EXPECT_EQ(walkers[0].xgo, plain_walkers[0].xgo);
    EXPECT_EQ(walkers[0].frame, plain_walkers[0].frame);
}

TEST(Tick, NoWalkingWhileAFadeTextBoxOrSuspensionHoldsTheControls) {
    const struct {
        const char* what;
        int fade_in_pending, text_box_phase, suspend_bit;
    } cases[] = {
        {"a fade to come", 2, 0, -1},
        {"a text box", 0, 3, -1},
        {"controls suspended", 0, 0, data::kSuspendControls},
    };
    for (const auto& c : cases) {
        Played p({{0, TimelineAction::Down, kKeyUp}});
        p.game.display.palettes.fade_in_pending = c.fade_in_pending;
        p.s.text_box_phase = c.text_box_phase;
        if (c.suspend_bit >= 0) {
            data::set_bit(p.game.general_data, data::kGenSuspendBits, c.suspend_bit, 1);
        }
        p.ticks(1);
        EXPECT_EQ(p.s.walkers[0].ygo, 0) << c.what;
        EXPECT_EQ(p.s.trail[0].y, 60) << c.what;
    }
}

TEST(Tick, TheNoDebugKeysOptionTurnsTheKeysOff) {
    for (bool off : {false, true}) {
        Played p({{0, TimelineAction::Tap, 87}});  // F11
        data::set_bit(p.game.general_data, data::kGenOptionBits, data::kOptionNoDebugKeys, off);
        p.ticks(1);
        EXPECT_EQ(p.s.walls_off, off ? 0 : 1) << off;
    }
}

TEST(MapName, ShownWhileTheTimerIsWithinTheMapsNameTicks) {
    const struct {
        int name_ticks;
        int timer;
        bool shown;
        int timer_after;
    } cases[] = {
        {15, 15, true, 14}, {30, 15, true, 14}, {10, 15, false, 0},
        {15, 1, true, 0},   {15, 0, false, 0},
    };
    for (const auto& c : cases) {
        Played p;
        p.game.map.properties[kMapNameTicks] = c.name_ticks;
        p.s.map_name = "levelup bug enabled";
        p.s.name_timer = c.timer;
        display_walkabout(p.game);
        auto& video = p.game.display.video;
        const auto page = display::page_pixels(video, video.draw_page);
        EXPECT_EQ(
            shows_text(page, p.s.map_name, display::center_text_x(p.s.map_name, 160) + 1, 181, 15),
            c.shown)
            << c.name_ticks << " " << c.timer;
        EXPECT_EQ(p.s.name_timer, c.timer_after) << c.name_ticks << " " << c.timer;
    }
}

TEST(DebugKeys, F7TogglesTheLevelUpBugAndSaysSo) {
    Bare b;
    b.press({65});
    debug_keys(b.game);
    EXPECT_TRUE(data::general_option(b.gen, data::kOptionLevelUpBug));
    EXPECT_EQ(b.s.map_name, "levelup bug enabled");
    EXPECT_EQ(b.s.name_timer, 15);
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
    EXPECT_EQ(b.s.walls_off, 1);
    b.press({});
    debug_keys(b.game);
    EXPECT_EQ(b.s.walls_off, 1) << "only a new press";
    b.press({87});
    debug_keys(b.game);
    EXPECT_EQ(b.s.walls_off, 0);
}

TEST(DebugKeys, CtrlWithTheKeypadSignsChangesTheTickLength) {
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
    for (const auto& c : cases) {
        // Were the mini-map to open instead, the tap would close it.
        Played p({{5000, TimelineAction::Tap, kKeySpace}});
        p.s.trail[0].x = c.x;
        p.s.trail[0].y = c.y;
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

TEST(MiniMap, APixelOfEachTileAroundTheCentreUntilAKey) {
    auto source = Played::default_source();
    source.maps[0] = builder::Map(10, 8);
    auto& map = source.maps[0];
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 10; ++x) map.tile(x, y) = static_cast<std::uint8_t>(20 + x + 10 * y);
    }
    // Animated bytes stand for a tile of their pattern.
    map.tile(9, 0) = 161;
    map.tile(9, 1) = 210;
    source.tilesets[0].animations[0].start_offset = 40;
    source.tilesets[0].animations[1].start_offset = 100;
    Played p({{20 * kTickMs, TimelineAction::Tap, kKeySpace}}, source);
    p.game.keyboard.key_state.fill(0);
    p.game.keyboard.key_state[59] = 2;
    debug_keys(p.game);
    EXPECT_GE(p.loaded->platform.now_ms(), 20 * kTickMs) << "shown until the key";
    for (int c = 0; c < 8; ++c) EXPECT_EQ(p.game.controls[static_cast<std::size_t>(c)], 0);

    auto& video = p.game.display.video;
    const auto shown = display::page_pixels(video, video.show_page);
    const auto at = [&](int x, int y) {
        return static_cast<int>(shown[static_cast<std::size_t>((100 + y - 4) * 320 + 160 + x - 5)]);
    };
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 9; ++x) {
            if (x == 3 && y == 3) continue;
            EXPECT_EQ(at(x, y), 20 + x + 10 * y) << x << ", " << y;
        }
    }
    EXPECT_EQ(at(9, 0), 41);
    EXPECT_EQ(at(9, 1), 102);
    const int leader = at(3, 3);
    EXPECT_TRUE(leader == 15 || leader == 20) << "the leader's point blinks: " << leader;
}

TEST(DemoWalk, ThreeHeroesWalkUpThePathInALine) {
    const fs::path demo = VELLUM_DEMO_RPG;
    ASSERT_TRUE(fs::exists(demo)) << demo << " is made by the demo target";
    const auto loaded = test::load_game(
        demo, {{0, TimelineAction::Down, kKeyUp}, {15 * kTickMs - 10, TimelineAction::Up, kKeyUp}});
    auto& game = loaded->game;
    test::start_new_game(game);
    party::add_hero(game, 2, 1);
    party::add_hero(game, 3, 2);
    data::set_bit(game.general_data, data::kGenOptionBits, data::kOptionFollowers, 1);
    load_walker_sprites(game);
    auto& s = game.walkabout;
    ASSERT_EQ(s.trail[0].x, 15 * 20);
    ASSERT_EQ(s.trail[0].y, 15 * 20);

    for (int t = 0; t < 20; ++t) ASSERT_TRUE(walkabout_tick(game));
    EXPECT_EQ(s.trail[0].x, 300);
    EXPECT_EQ(s.trail[0].y, 12 * 20) << "three tiles up the path";
    EXPECT_EQ(s.trail[5].y, 13 * 20);
    EXPECT_EQ(s.trail[10].y, 14 * 20);
    for (int w : {0, 5, 10}) {
        EXPECT_EQ(s.trail[static_cast<std::size_t>(w)].x, 300) << w;
        EXPECT_EQ(s.trail[static_cast<std::size_t>(w)].dir, kNorth) << w;
    }

    // The leader's sprite, drawn alone onto a cleared page, against the page last presented.
    auto& video = game.display.video;
    const int sx = s.trail[0].x - s.camera_x;
    const int sy = s.trail[0].y + map_property(game.map, kMapFootOffset) - s.camera_y;
    std::vector<int> alone[2];
    for (int background : {0, 1}) {
        display::fill_rect(video, 0, 0, 320, 200, background, video.draw_page);
        draw_walkabout_sprite(game, 0, s.trail[0].dir, s.walkers[0].frame, sx, sy);
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                alone[background].push_back(
                    display::get_pixel(video, sx + x, sy + y, video.draw_page));
            }
        }
    }
    int opaque = 0;
    int matching = 0;
    for (int i = 0; i < 400; ++i) {
        if (alone[0][static_cast<std::size_t>(i)] != alone[1][static_cast<std::size_t>(i)])
            continue;
        ++opaque;
        matching += display::get_pixel(video, sx + i % 20, sy + i / 20, video.show_page) ==
                    alone[0][static_cast<std::size_t>(i)];
    }
    EXPECT_GT(opaque, 60) << "the sprite has a body";
    EXPECT_EQ(matching, opaque);
}

}  // namespace
}  // namespace vellum::walkabout
