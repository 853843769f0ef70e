// Random battles: the countdown a step takes, the zone under the leader or the vehicle's set,
// the formation drawn from a set's slots, and the check that fights or starts the stand-in.

#include "battle/random_battles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/bits.h"
#include "data/debug_log.h"
#include "data/general_data.h"
#include "data/map_format.h"
#include "support/game_fixture.h"
#include "support/loaded_game.h"
#include "support/temp_dir.h"

namespace vellum::battle {
namespace {

using walkabout::kVehicleBattles;
using walkabout::kVehicleRiding;

// Three formations, and formation sets whose slots are given: set s at zone s + 1.
builder::GameSource sets(std::vector<std::array<std::int32_t, 20>> slots) {
    builder::GameSource source;
    source.formations.resize(3);
    // The frequency of 10 is only a starting value; the countdown cases overwrite the loaded
    // frequencies directly.
    for (const auto& s : slots) source.formation_sets.push_back({.frequency = 10, .formations = s});
    source.script_sources.push_back({"stand_in.vsa", "script 6 (args 2) { wait(1) }"});
    return source;
}

struct Sets : test::StartedGame {
    explicit Sets(const builder::GameSource& source) : StartedGame(source) {}
    // Gives an empty string when no log has been written, so a case can search the result without
    // checking for the file.
    std::string log() const {
        const auto path = loaded->dir.path() / data::kDebugLogName;
        return std::filesystem::exists(path) ? test::read_file(path) : "";
    }
};

TEST(BattleStep, TheZonesFrequencyComesOffTheCountdownNeverBelowZero) {
    // Zones count from 1: zone 1 uses set 0, zone 100 the last set, and 101 has none. 100 - 30 =
    // 70, while 150 stops at 0 instead of -50. A vehicle's own set replaces the zone of the tile,
    // and a set number out of range does not fall back to it: with 5000 nothing is taken even on
    // zone 1. With -1 the tile's zone still counts down, although random_battle_step() starts no
    // battle then.
    const struct {
        const char* what;
        int frequency;
        int tile_zone;
        int vehicle_battles;  // ridden when not 0
        int after;            // from 100
    } cases[] = {
        {"a zone", 30, 1, 0, 70},
        {"no zone", 30, 0, 0, 100},
        {"frequency 0", 0, 1, 0, 100},
        {"a negative frequency counts as 0", -5, 1, 0, 100},
        {"never below 0", 150, 1, 0, 0},
        {"a zone past the 100 sets", 30, 101, 0, 100},
        {"the last set", 30, 100, 0, 70},
        {"the vehicle's own set", 30, 0, 100, 70},
        {"a vehicle's set past the 100", 30, 1, 5000, 100},
        {"a vehicle keeping the map's zones", 30, 1, -1, 70},
    };
    for (const auto& c : cases) {
        Sets g(sets({}));
        // Filled after loading, which gives all sets the same frequency without having to define
        // them in the game source.
        g.game.battle_data.formation_set_frequencies.fill(c.frequency);
        if (c.vehicle_battles != 0) {
            g.game.vehicle[kVehicleRiding] = -1;
            g.game.vehicle[kVehicleBattles] = c.vehicle_battles;
        }
        g.s.battle_countdown = 100;
        battle_step(g.game, c.tile_zone);
        EXPECT_EQ(g.s.battle_countdown, c.after) << c.what;
    }
}

TEST(BattleStep, AFrequencyOf100RunsTheCountdownOutInOneOrTwoSteps) {
    Sets g(sets({}));
    g.game.battle_data.formation_set_frequencies.fill(100);
    // The restart value lies between 40 and 159. At 100 a step, 40 to 100 takes one step and 101
    // to 159 takes two. The limit of 10 in the loop only stops it if the countdown never falls.
    for (std::uint32_t seed = 0; seed < 50; ++seed) {
        g.game.random.seed(seed);
        reset_battle_countdown(g.game);
        ASSERT_GE(g.s.battle_countdown, 40);
        ASSERT_LE(g.s.battle_countdown, 159);
        int steps = 0;
        while (g.s.battle_countdown > 0 && steps < 10) {
            battle_step(g.game, 1);
            ++steps;
        }
        EXPECT_GE(steps, 1);
        EXPECT_LE(steps, 2);
    }
}

TEST(ChooseFormation, OnlyFilledSlotsOfFormationsTheGameHas) {
    // Formation + 1 in each slot: set 0 has formation 2 in slot 7 alone; set 1 nothing; set 2
    // only a formation the game lacks; set 3 every slot its own formation 0..2 in turn.
    std::array<std::int32_t, 20> one{}, none{}, missing{}, full{};
    one[7] = 3;
    missing[4] = 9;
    for (int f = 0; f < 20; ++f) full[static_cast<std::size_t>(f)] = f % 3 + 1;
    Sets g(sets({one, none, missing, full}));
    // Many seeds, one answer: with a single filled slot the search must end at slot 7 wherever it
    // begins, and the 3 stored there means formation 2.
    for (std::uint32_t seed = 0; seed < 20; ++seed) {
        g.game.random.seed(seed);
        EXPECT_EQ(choose_formation(g.game, 1), 2) << seed;
        EXPECT_EQ(g.game.battle_data.slot_cursor, 7) << "where the search stopped";
    }
    EXPECT_EQ(choose_formation(g.game, 2), -1);
    // Zone 3 is set 2, whose only entry is 9, meaning formation 8 of a game with three. The entry
    // is logged and passed over, and since no other slot is filled the result is -1.
    EXPECT_EQ(choose_formation(g.game, 3), -1);
    EXPECT_NE(g.log().find("Formation set 2 slot 4 names formation 8, beyond the last one"),
              std::string::npos)
        << g.log();
    // The next search goes on from where the last one stopped, in whatever set.
    const int f = choose_formation(g.game, 4);
    // Slot n holds n % 3 + 1, so the cursor alone gives the formation: a search that stops at slot
    // 8 must return 2.
    EXPECT_EQ(f, g.game.battle_data.slot_cursor % 3);
    for (const int out_of_range : {0, 101, -3}) EXPECT_EQ(choose_formation(g.game, out_of_range), -1);
}

TEST(RandomBattleCheck, NothingComesUnlessTheCountdownIsOutOnAZoneThatFreeAndHasFoes) {
    std::array<std::int32_t, 20> none{};
    const struct {
        const char* what;
        int countdown;
        int zone;
        bool suspended;
        int vehicle_battles;
    } cases[] = {
        {"steps left", 5, 1, false, 0},
        {"no zone", 0, 0, false, 0},
        {"held off by a script", 0, 1, true, 0},
        {"a vehicle with no battles", 0, 1, false, -1},
        {"a set with no formations", 0, 2, false, 0},
    };
    for (const auto& c : cases) {
        // Set 0 has a valid formation, so in each row on zone 1 only the named obstacle can
        // prevent the battle.
        std::array<std::int32_t, 20> one{};
        one[0] = 1;
        Sets g(sets({one, none}));
        g.s.battle_countdown = c.countdown;
        data::set_bit(g.game.general_data, data::kGenSuspendBits, data::kSuspendRandomBattles,
                      c.suspended ? 1 : 0);
        if (c.vehicle_battles != 0) {
            g.game.vehicle[kVehicleRiding] = -1;
            g.game.vehicle[kVehicleBattles] = c.vehicle_battles;
        }
        EXPECT_FALSE(random_battle_step(g.game, c.zone)) << c.what;
        // A top of -1 means that no script has been started either.
        EXPECT_EQ(g.game.script.script_top, -1) << c.what;
        // Only a set that was searched starts the count afresh.
        EXPECT_EQ(g.s.battle_countdown >= 40, c.zone == 2) << c.what;
    }
}

TEST(RandomBattleCheck, TheMapsStandInScriptGetsTheFormationAndTheZone) {
    std::array<std::int32_t, 20> one{};
    one[5] = 2;
    auto source = sets({one});
    // The map names script 6, so a drawn formation goes to that script instead of a battle.
    source.maps[0].properties.instead_of_battle_script = 6;
    Sets g(source);
    g.s.battle_countdown = 0;
    // False says only that no battle begins; the started script is seen in the script slots.
    EXPECT_FALSE(random_battle_step(g.game, 1)) << "no fight";
    ASSERT_EQ(g.game.script.script_top, 0);
    const auto& slot = g.game.script.slots[0];
    EXPECT_EQ(slot.script_id, 6);
    EXPECT_GE(g.s.battle_countdown, 40);
    ASSERT_GE(slot.local_count, 2);
    // The two arguments are the first locals of the script. Both are 1 for different reasons: the
    // formation counts from 0, so the stored 2 becomes 1, while the zone is passed on counting
    // from 1.
    EXPECT_EQ(g.game.script.heap[static_cast<std::size_t>(slot.heap_start)], 1) << "formation";
    EXPECT_EQ(g.game.script.heap[static_cast<std::size_t>(slot.heap_start + 1)], 1) << "zone";
}

}  // namespace
}  // namespace vellum::battle
