// The one way gold changes.

#include "game/gold.h"

#include <gtest/gtest.h>

namespace vellum::game {

namespace {

TEST(Gold, ChangesStopAtZeroAndTheBoundButNeverCutMoneyAlreadyAbove) {
    struct Case {
        std::int32_t before;
        std::int64_t delta;
        std::int32_t after;
    };
    const Case cases[] = {
        {100, 50, 150},
        {100, -150, 0},                   // never negative
        {1999999990, 100, 2000000000},    // a rise stops at the bound
        {2100000000, 5, 2100000000},      // above the bound (from a save): kept, not cut down
        {2100000000, -100, 2099999900},   // and a loss counts from there
        {0, -2000000000, 0},
        {5, std::int64_t{1} << 40, 2000000000},
    };
    for (const auto& c : cases) {
        party::Party p;
        p.gold = c.before;
        change_gold(p, c.delta);
        EXPECT_EQ(p.gold, c.after) << c.before << " + " << c.delta;
    }
}

}  // namespace

}  // namespace vellum::game
