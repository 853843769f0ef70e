// The play-time clock.

#include "game/play_clock.h"

#include <gtest/gtest.h>

#include "support/quiet_platform.h"
#include "support/walkabout_fixture.h"

namespace vellum::walkabout {

namespace {

// A clock the test sets.
struct ClockPlatform : test::QuietPlatform {
    // Time stands still until a test assigns this, so each call to advance_play_time sees exactly
    // the second chosen.
    platform::CalendarTime now;
    platform::CalendarTime calendar_time() override { return now; }
};

TEST(PlayTime, SecondsCarryIntoMinutesHoursAndDaysUpToTheCap) {
    // The date is the same in both calls, so the time of day alone decides. Going from 23:59:59 to
    // 0:00:00 counts as a second, while going back 30 minutes does not. At the day cap the hours,
    // minutes and seconds still wrap to 0.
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
        // This first call only gives the clock its starting second. Whatever it counts is
        // overwritten by the start values below, so the second call alone is measured.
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
    // The base is read after the first call, so the test does not depend on whether that call
    // counts a second.
    const int base = seconds;
    // A jump from 0 to 9 adds one second and makes 9 the last counted, so the repeated call at 9
    // adds nothing.
    clock.now.second = 9;
    advance_play_time(game);
    advance_play_time(game);
    EXPECT_EQ(seconds, base + 1) << "the late second is not made up";
    clock.now.second = 10;
    advance_play_time(game);
    EXPECT_EQ(seconds, base + 2);
    // Half an hour back: nothing until the clock is past the last counted second again.
    clock.now = {2024, 5, 6, 9, 30, 0};
    // The last counted second stays 10:00:10 through the step back, so returning to 10:00:10 adds
    // nothing and 10:00:11 is the next to count.
    advance_play_time(game);
    clock.now = {2024, 5, 6, 10, 0, 10};
    advance_play_time(game);
    EXPECT_EQ(seconds, base + 2);
    clock.now.second = 11;
    advance_play_time(game);
    EXPECT_EQ(seconds, base + 3);
}

}  // namespace
}  // namespace vellum::walkabout
