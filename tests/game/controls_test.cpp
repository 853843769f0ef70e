#include "game/controls.h"

#include <gtest/gtest.h>

#include "game/game.h"
#include "input/controls.h"
#include "input/keys.h"
#include "input/mouse.h"
#include "input/text_keys.h"
#include "input/tick.h"
#include "platform/exit_request.h"
#include "platform/headless/headless_platform.h"
#include "support/quiet_platform.h"
#include "support/temp_dir.h"

namespace vellum::input {
namespace {

struct TickRun {
    test::TempDir dir;
    platform::HeadlessPlatform platform;
    game::Game game{platform};

    explicit TickRun(const std::string& timeline)
        : platform(platform::parse_timeline(timeline).events, 1000000, dir.path()) {}

    // One tick as every loop runs it; returns the controls it read.
    Controls tick() {
        start_tick(game.tick_clock, platform, game.tick_clock.speed_ms);
        poll_keys(game.keyboard, platform);
        read_controls(game);
        const Controls seen = game.controls;
        end_tick(game.tick_clock, platform, game.keyboard);
        return seen;
    }
};

TEST(Controls, EachControlFollowsItsKeysAndCtrlUsesOnEveryTick) {
    TickRun run("0 down Ctrl\n0 down Tab\n0 down Left\n");
    for (int tick = 0; tick < 5; ++tick) {
        const auto c = run.tick();
        EXPECT_EQ(c[kControlUse], 2) << "tick " << tick;
        // Tab repeats like any key: 2, 0, 0, 2, 2.
        const int repeating = tick == 1 || tick == 2 ? 0 : 2;
        EXPECT_EQ(c[kControlRun], repeating) << "tick " << tick;
        EXPECT_EQ(c[kControlLeft], repeating) << "tick " << tick;
        EXPECT_EQ(c[kControlMenu], 0);
        EXPECT_EQ(c[kControlUp] + c[kControlDown] + c[kControlRight], 0);
    }
}

TEST(Controls, EscIsMenuAndRunAndAltIsMenu) {
    TickRun run("0 tap Esc\n100 tap Alt\n");
    auto c = run.tick();
    EXPECT_EQ(c[kControlMenu], 2);
    EXPECT_EQ(c[kControlRun], 2);
    run.tick();
    c = run.tick();  // at 110 ms
    EXPECT_EQ(c[kControlMenu], 2);
    EXPECT_EQ(c[kControlRun], 0);
}

TEST(Controls, PageUpPageDownAndEscEndTheProgramWithoutAFade) {
    // The held keys read above 0 again once they repeat, from the fourth tick (165 ms).
    TickRun run("0 down PageUp\n0 down PageDown\n150 tap Esc\n");
    run.tick();
    run.tick();
    run.tick();
    try {
        run.tick();
        FAIL() << "the emergency exit did not end the program";
    } catch (const platform::ExitRequest& exit) {
        EXPECT_EQ(exit.status, 0);
        EXPECT_FALSE(exit.fade);
    }
}

// The player takes the shortcut's keys: neither use nor the menu comes of it, nor of the Alt
// still held after Enter, until Alt is let go and pressed again.
TEST(Controls, AltEnterTogglesFullScreenAndNothingElse) {
    TickRun run("0 down Alt\n0 tap Enter\n200 up Alt\n300 tap Alt\n");
    auto c = run.tick();
    EXPECT_TRUE(run.platform.is_fullscreen());
    EXPECT_EQ(c[kControlUse], 0);
    EXPECT_EQ(c[kControlMenu], 0);
    EXPECT_EQ(run.game.keyboard.key_state[28], 0);
    EXPECT_EQ(run.game.keyboard.key_state[56], 0);
    for (int tick = 1; tick <= 3; ++tick) {  // Alt alone, then up
        c = run.tick();
        EXPECT_EQ(c[kControlMenu], 0) << "tick " << tick;
    }
    while (run.platform.now_ms() < 300) run.tick();
    EXPECT_EQ(run.tick()[kControlMenu], 2);
    EXPECT_TRUE(run.platform.is_fullscreen());
}

TEST(Controls, ThePauseKeyFreezesEveryControl) {
    TickRun run("0 down Ctrl\n0 down NumLock\n");
    auto c = run.tick();
    EXPECT_EQ(c[kControlUse], 0);
    c = run.tick();  // the pause key is held but no longer reads 2
    EXPECT_EQ(c[kControlUse], 2);
}

TEST(TextKeys, UsLayoutWithAndWithoutShift) {
    const struct {
        int code;
        bool shift;
        char typed;
    } cases[] = {{40, true, '"'},  {40, false, '\''}, {2, false, '1'},  {3, true, '@'},
                 {11, false, '0'}, {13, true, '+'},   {16, false, 'q'}, {16, true, 'Q'},
                 {27, true, '}'},  {41, true, '~'},   {43, true, '|'},  {53, true, '?'},
                 {14, false, 0},   {28, true, 0},     {42, false, 0},   {1, false, 0},
                 {54, false, 0},   {57, false, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(text_key(c.code, c.shift), c.typed) << c.code << (c.shift ? " shifted" : "");
    }
}

TEST(Keys, WaitForAnyKeyReturnsTheFirstKeyDownAndDropsTypedText) {
    test::TempDir dir;
    platform::HeadlessPlatform platform(platform::parse_timeline("0 tap Q\n120 tap K\n").events,
                                        1000000, dir.path());
    platform::KeySnapshot down{};
    platform.poll_keys(down);  // Q is seen here and typed before the wait begins
    EXPECT_EQ(wait_for_any_key(platform), 37);
    EXPECT_EQ(platform.now_ms(), 150);  // checked every 50 ms
    EXPECT_EQ(platform.take_typed_text(), "k");
}

// The pointer as a test moves it, in window pixels.
class PointerPlatform final : public test::QuietPlatform {
  public:
    platform::MouseReading reading;
    platform::MouseReading read_mouse() override { return reading; }
    void set_mouse_position(int x, int y) override {
        reading.x = x;
        reading.y = y;
    }
};

TEST(Mouse, HalvedClampedKeptOutsideTheWindowAndClickedByTheLeftButtonAlone) {
    PointerPlatform platform;
    Mouse mouse;
    platform.reading = {true, 301, 99, 0};
    auto m = read_mouse(mouse, platform);
    EXPECT_EQ(m.x, 150);
    EXPECT_EQ(m.y, 49);

    platform.reading = {false, 0, 0, 1};
    m = read_mouse(mouse, platform);
    EXPECT_EQ(m.x, 150);  // outside the window: where it was last seen
    EXPECT_EQ(m.y, 49);
    EXPECT_EQ(m.click, 1);
    m = read_mouse(mouse, platform);
    EXPECT_EQ(m.click, 0);  // still held

    platform.reading = {true, 639, 399, 3};
    set_mouse_range(mouse, 10, 200, 20, 100);
    m = read_mouse(mouse, platform);
    EXPECT_EQ(m.x, 200);
    EXPECT_EQ(m.y, 100);
    EXPECT_EQ(m.click, 0);
    platform.reading.buttons = 0;
    read_mouse(mouse, platform);
    platform.reading.buttons = 3;
    EXPECT_EQ(read_mouse(mouse, platform).click, 0);  // both buttons is not a click

    set_mouse_position(mouse, platform, 40, 30);
    EXPECT_EQ(platform.reading.x, 80);
    EXPECT_EQ(platform.reading.y, 60);
}

}  // namespace
}  // namespace vellum::input
