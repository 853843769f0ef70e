// The tile set's animation patterns and their step codes.

#include "walkabout/tile_animation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/bits.h"
#include "support/quiet_platform.h"
#include "support/walkabout_fixture.h"
#include "walkabout/drawing.h"

namespace vellum::walkabout {

namespace {

using test::Bare;

// Pattern p's words: start offset, disable tag, nine codes, nine operands.
void set_pattern(MapState& m, int p, std::vector<int> codes, std::vector<int> operands,
                 int disable_tag = 0) {
    // Pattern p owns the 20 words from 20 * p, so pattern 1 starts at word 20. Clearing them first
    // makes the start offset 0 and leaves unlisted steps as code 0. Codes fill words 2 to 10 and
    // operands 11 to 19, so a list holds at most nine entries.
    auto* words = &m.tile_animation[static_cast<std::size_t>(20 * p)];
    std::fill(words, words + 20, 0);
    words[1] = disable_tag;
    std::copy(codes.begin(), codes.end(), words + 2);
    std::copy(operands.begin(), operands.end(), words + 11);
}

TEST(TileAnimation, StepCodesMoveTheOffsetByTheirOperands) {
    // Code 0 puts the offset back as well as the step: in "0 starts again at once" the second tick
    // resets to 0, moves right 1 and waits, so the offset ends at 1, not 2. Code 6 tests a tag,
    // set for a positive operand and clear for a negative one; tag 7 is off here, so 7 restarts
    // and -7 goes on.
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
        // Running each case in both positions catches a step that reads or writes the wrong
        // pattern's words.
        for (int p : {0, 1}) {
            Bare b;
            set_pattern(b.game.map, p, c.codes, c.operands);
            // A wait of 3 shows delays 3, 2, 1 on successive ticks; the fourth tick brings it to 0
            // and runs the next step in that same tick.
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
    // Seven ticks give 8: each tick moves right once and then waits 1, but the fifth runs the
    // ninth step and wraps straight into the first, moving twice.
    EXPECT_EQ(b.game.map.animation[1].offset, 8) << "the other pattern runs on";
    data::set_bit(b.game.tags, 0, 9, 0);
    step_tile_animation(b.game);
    // The held wait of 1 runs out on this tick and the third step moves right, so the pattern
    // resumes where it stopped.
    EXPECT_EQ(b.game.map.animation[0].offset, 2);
}

TEST(TileAnimation, APatternThatOnlyEverMovesOneWayKeepsGoing) {
    Bare b;
    // Ten steps of 32767 rows, 16 tiles each, add 5242720 a tick, so 600 ticks would sum to over
    // three billion, more than a 32-bit int holds. An offset that wrapped round would jump
    // backwards.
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
    // Standing still would also satisfy the two assertions in the loop, so this proves that the
    // pattern moved.
    EXPECT_GT(last_down, 600 * 16);
}

}  // namespace
}  // namespace vellum::walkabout
