/*
 * Pins down the arithmetic of the bit sets and the number helpers at their edges. Bit sets keep 16
 * bits in each word of a buffer, and the tag checks read their conditions through that layout. The
 * number tests cover clamping, wrapping, text form, rounding and random ranges. Only the overflow
 * test touches the disk, and it moves to a temporary directory first because the log is written to
 * the current one.
 */
#include <gtest/gtest.h>

#include "data/bits.h"
#include "data/debug_log.h"
#include "data/numbers.h"
#include "support/temp_dir.h"

namespace vellum::data {
namespace {

TEST(Bits, BitBOfWordWIsBitBMod16OfWordWPlusBDiv16) {
    WordBuffer buffer(8, 0);
    buffer[1] = 0b10;  // bit 17 of the set at 0
    buffer[5] = 0b1000;
    EXPECT_EQ(read_bit(buffer, 0, 17), 1);
    EXPECT_EQ(read_bit(buffer, 0, 16), 0);
    EXPECT_EQ(read_bit(buffer, 5, 3), 1);
    // Bit 19 counted from word 4 is bit 3 of word 5, the same bit as in the line above.
    EXPECT_EQ(read_bit(buffer, 4, 19), 1);
    // Bit 128 falls in word 8, one past the last of the 8 words; reading outside gives 0.
    EXPECT_EQ(read_bit(buffer, 0, 8 * 16), 0);  // outside the buffer
    EXPECT_EQ(read_bit(buffer, -1, 0), 0);
}

TEST(Bits, SetBitSetsOnlyForExactlyOne) {
    WordBuffer buffer(2, 0);
    set_bit(buffer, 0, 31, 1);
    EXPECT_EQ(buffer[1], std::int32_t{1} << 15);
    EXPECT_EQ(read_bit(buffer, 0, 31), 1);
    for (int value : {0, -1, 2}) {
        // Set again before each value, so that a call that does nothing would leave the bit on and
        // fail.
        set_bit(buffer, 0, 31, 1);
        set_bit(buffer, 0, 31, value);
        EXPECT_EQ(buffer[1], 0) << value;
    }
}

TEST(Bits, SetBitOverflowChangesNothingAndLogsTheExactLine) {
    test::TempDir dir;
    test::ScopedCwd cwd(dir.path());
    TagSet tags{};
    // 2048 / 16 is word 128, the first past the set's last word, 127. The next call starts at word
    // -3, and bit 5 does not bring it back into range.
    set_bit(tags, 0, 2048, 1);
    set_bit(tags, -3, 5, 1);
    for (auto word : tags) EXPECT_EQ(word, 0);
    EXPECT_EQ(test::read_file(dir / kDebugLogName),
              "setbit overflow: ub 127, w 0, b 2048\nsetbit overflow: ub 127, w -3, b 5\n");
}

TEST(Bits, CheckTagConditions) {
    TagSet tags{};
    set_bit(tags, 0, 5, 1);
    set_bit(tags, 0, 1, 1);  // tag 1 is never on, whatever its bit says
    // A positive condition gives -1 when that tag is on, a negative one gives -1 when it is off,
    // and 0 returns the default. Tags past the end count as off, so 2048 gives 0 and -2048 gives
    // -1. INT32_MIN has no positive counterpart in 32 bits, which is why the condition is wider.
    const struct {
        std::int64_t condition;
        int default_value;
        int expected;
    } cases[] = {
        {0, 0, 0},    {0, -1, -1},    {0, 7, 7},          {1, -1, 0},        {-1, 0, -1},
        {5, 0, -1},   {6, 0, 0},      {-5, 0, 0},         {-6, 0, -1},       {2047, 0, 0},
        {2048, 0, 0}, {-2048, 0, -1}, {INT32_MIN, 0, -1}, {INT32_MAX, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(check_tag(tags, c.condition, c.default_value), c.expected)
            << "condition " << c.condition;
    }
}

TEST(Numbers, ClampAndWrapStep) {
    EXPECT_EQ(clamp(5, 10, 20), 10);
    EXPECT_EQ(clamp(25, 10, 20), 20);
    EXPECT_EQ(clamp(15, 10, 20), 15);
    EXPECT_EQ(clamp(5, 20, 10), 20);  // crossed bounds: high is tested first, then low wins
    EXPECT_EQ(clamp(30, 20, 10), 10);
    EXPECT_EQ(wrap_step(3, 0, 3, 1), 0);
    EXPECT_EQ(wrap_step(0, 0, 3, -1), 3);
    // 2 + 3 is 5; the range 0 to 3 has four values, and 5 - 4 is 1.
    EXPECT_EQ(wrap_step(2, 0, 3, 3), 1);
    EXPECT_EQ(wrap_step(1, 0, 3, 1), 2);
    EXPECT_EQ(max_of(-2, 3), 3);
    EXPECT_EQ(min_of(-2, 3), -2);
}

TEST(Numbers, NumberText) {
    // Numbers that are not negative carry a space where the minus sign would be.
    EXPECT_EQ(number_text(std::int64_t{0}), " 0");
    EXPECT_EQ(number_text(std::int64_t{5}), " 5");
    EXPECT_EQ(number_text(std::int64_t{-5}), "-5");
    EXPECT_EQ(number_text(1.5), " 1.5");
    EXPECT_EQ(number_text(-0.25), "-0.25");
}

TEST(Numbers, RoundingIsHalvesToEven) {
    EXPECT_EQ(round_half_even(0.5), 0);
    EXPECT_EQ(round_half_even(1.5), 2);
    EXPECT_EQ(round_half_even(2.5), 2);
    EXPECT_EQ(round_half_even(-2.5), -2);
    EXPECT_EQ(round_half_even(2.6), 3);
}

TEST(Numbers, RandomRangesAndRepeatability) {
    Random random(1234);
    bool low = false, high = false;
    for (int i = 0; i < 20000; ++i) {
        // The upper end is one short of 100 + 60: the range is 40 to 159, 120 values. 20000 draws
        // make it all but certain that both ends turn up.
        const auto v = random_spread(random, 100, 60);
        ASSERT_GE(v, 40);
        ASSERT_LE(v, 159);
        low |= v == 40;
        high |= v == 159;
        const auto r = random_int(random, 7);
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 6);
    }
    EXPECT_TRUE(low && high);
    EXPECT_EQ(random_spread(random, 100, 0), 100);
    EXPECT_EQ(random_int(random, 0), 0);
    EXPECT_EQ(random_int(random, 1), 0);

    // The same seed gives the same run.
    Random a(7), b(7);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(random_int(a, 1000), random_int(b, 1000));
}

}  // namespace
}  // namespace vellum::data
