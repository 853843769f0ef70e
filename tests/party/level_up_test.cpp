/*
 * Checks how gained experience turns into levels for one hero, including the cap at level 99 and
 * sums too large for 32 bits. Each case builds a party, makes one call and compares the level, the
 * experience left over and the next threshold.
 */
#include "party/level_up.h"

#include <gtest/gtest.h>

#include <limits>

#include "party/party.h"

namespace vellum::party {
namespace {

struct Hero {
    std::int32_t level = 0;
    std::int32_t gathered = 0;
    std::int32_t needed = 30;
};

// Puts the hero in slot 2 and leaves the others empty. Only the current level is set; the maximum
// one stays at its default.
Party party_with(const Hero& h) {
    Party party;
    party.hero_ids[2] = 1;
    party.hero_stats[2][kCurrent][kStatLevel] = h.level;
    party.experience[2] = {h.gathered, h.needed};
    return party;
}

TEST(GainExperience, LevelsComeAtTheCurvesThresholdsAndStopAt99) {
    constexpr auto kMost = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* what;
        Hero before;
        std::int64_t experience;
        Hero after;
        int gained;
    };
    // The first thresholds are 30, 41, 54 and 70. In the case of several at once, 130 points pay
    // 30 + 41 + 54 = 125, which leaves level 3 with 5 gathered and 70 needed.
    const Case cases[] = {
        {"exactly the threshold", {0, 0, 30}, 30, {1, 0, 41}, 1},
        {"one short", {0, 0, 30}, 29, {0, 29, 30}, 0},
        {"what was gathered counts", {0, 20, 30}, 10, {1, 0, 41}, 1},
        {"several at once", {0, 0, 30}, 30 + 41 + 54 + 5, {3, 5, 70}, 3},
        {"level 98 stops at 99 and keeps the rest",
         {98, 0, static_cast<std::int32_t>(experience_to_next(98))},
         5000000,
         {99, static_cast<std::int32_t>(5000000 - experience_to_next(98)), 1000000},
         1},
        {"level 99 gains nothing", {99, 7, 1000000}, 50, {99, 7, 1000000}, 0},
        {"a negative level is held at 0", {-5, 0, 30}, 30, {1, 0, 41}, 1},
        {"a need below 1 comes from the curve", {2, 0, 0}, 53, {2, 53, 54}, 0},
        {"gathered experience is held, not wrapped",
         {99, kMost - 1, 1},
         1000000,
         {99, kMost - 1, 1},
         0},
        {"gathered near the top pays, not wraps", {0, kMost - 10, 30}, 1000, {99, 0, 0}, 99},
    };
    for (const Case& c : cases) {
        Party party = party_with(c.before);
        const int gained = gain_experience(party, 2, c.experience);
        EXPECT_EQ(gained, c.gained) << c.what;
        EXPECT_EQ(party.hero_stats[2][kCurrent][kStatLevel], c.after.level) << c.what;
        // The maximum starts at 0 here and rises by the levels gained, so the hero going from 98
        // to 99 ends with 1.
        EXPECT_EQ(party.hero_stats[2][kMaximum][kStatLevel], c.gained) << c.what;
        // A needed value of 0 in the expected result means the experience is not compared, as in
        // the last case.
        if (c.after.needed != 0) {
            EXPECT_EQ(party.experience[2][0], c.after.gathered) << c.what;
            EXPECT_EQ(party.experience[2][1], c.after.needed) << c.what;
        }
    }
}

TEST(GainExperience, EmptyOrOutOfRangeSlotsAreLeftAlone) {
    Party party = party_with({});
    EXPECT_EQ(gain_experience(party, 1, 500), 0);
    EXPECT_EQ(gain_experience(party, -1, 500), 0);
    EXPECT_EQ(gain_experience(party, kPartySlots, 500), 0);
    EXPECT_EQ(party.experience[1][0], 0);
    // The hero in slot 2 must not receive what was meant for another slot.
    EXPECT_EQ(party.experience[2][0], 0);
}

}  // namespace
}  // namespace vellum::party
