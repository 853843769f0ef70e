/*
 * Checks key repeat and tick timing on the headless platform, whose clock and keys follow a
 * timeline. A tick is start_tick, then the key poll, then end_tick, which waits out the rest of
 * the tick. The modifier test has no clock, so it applies snapshots and counts the repeats down by
 * hand.
 */
#include <gtest/gtest.h>

#include "input/keys.h"
#include "input/tick.h"
#include "platform/exit_request.h"
#include "platform/headless/headless_platform.h"
#include "support/temp_dir.h"

namespace vellum::input {
namespace {

platform::HeadlessPlatform make_platform(const std::string& timeline, std::int64_t run_for,
                                         const std::filesystem::path& dir) {
    auto parsed = platform::parse_timeline(timeline);
    // EXPECT is used because the ASSERT macros return without a value, which a function with a
    // result cannot do.
    EXPECT_EQ(parsed.error, "");
    return platform::HeadlessPlatform(parsed.events, run_for, dir);
}

TEST(Keys, AHeldKeyReadsTwoThenRepeatsFromTheThirdTick) {
    test::TempDir dir;
    auto platform = make_platform("0 down A\n", 1000000, dir.path());
    Keyboard keyboard;
    TickClock clock;
    std::vector<int> seen;
    for (int tick = 0; tick < 6; ++tick) {
        start_tick(clock, platform, 80);
        poll_keys(keyboard, platform);
        seen.push_back(keyboard.key_state[30]);
        end_tick(clock, platform, keyboard);
    }
    // The press reads 2 on tick 0, ticks 1 and 2 read 0, and from tick 3 on every tick reads 2.
    EXPECT_EQ(seen, (std::vector<int>{2, 0, 0, 2, 2, 2}));
}

TEST(Keys, ModifiersReadTwoOnEveryTickWhileHeld) {
    Keyboard keyboard;
    platform::KeySnapshot down{};
    down[29] = down[42] = true;
    for (int tick = 0; tick < 4; ++tick) {
        apply_key_poll(keyboard, down);
        EXPECT_EQ(keyboard.key_state[29], 2);
        EXPECT_EQ(keyboard.key_state[42], 2);
        count_down_repeats(keyboard);
    }
    down = {};
    apply_key_poll(keyboard, down);
    EXPECT_EQ(keyboard.key_state[29], 0);
    // A released key's counter rests at -1, not 0.
    EXPECT_EQ(keyboard.repeat_counter[29], -1);
}

TEST(Tick, EffectiveLengthIsWholeStepsOf55) {
    const struct {
        int speed;
        std::int64_t ms;
    } cases[] = {{80, 55}, {109, 55}, {110, 110}, {160, 110}, {50, 0}, {10, 0}};
    // The speed is cut down to a multiple of 55: 109 gives 55, 160 gives 110, and 50 gives no
    // wait. Each case has a new platform, so the clock shows the length of that one tick.
    for (const auto& c : cases) {
        test::TempDir dir;
        auto platform = make_platform("", 1000000, dir.path());
        Keyboard keyboard;
        TickClock clock;
        start_tick(clock, platform, c.speed);
        end_tick(clock, platform, keyboard);
        EXPECT_EQ(platform.now_ms(), c.ms) << "speed " << c.speed;
    }
}

TEST(Tick, TheRunEndsAtTheFirstPollAtOrAfterItsTime) {
    test::TempDir dir;
    auto platform = make_platform("", 120, dir.path());
    Keyboard keyboard;
    TickClock clock;
    int ticks = 0;
    try {
        // Only the exception thrown by a poll ends this loop, and it skips the increment, so the
        // unfinished fourth tick is not counted.
        for (;; ++ticks) {
            start_tick(clock, platform, 80);
            poll_keys(keyboard, platform);
            end_tick(clock, platform, keyboard);
        }
    } catch (const platform::ExitRequest& exit) {
        EXPECT_EQ(exit.status, 0);
        EXPECT_FALSE(exit.fade);
    }
    EXPECT_EQ(ticks, 3);  // polls at 0, 55 and 110 pass; the one at 165 ends the run
    EXPECT_EQ(platform.now_ms(), 165);
}

}  // namespace
}  // namespace vellum::input
