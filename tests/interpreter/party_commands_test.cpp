// The commands that move heroes between party slots, read who is where, read and write the
// heroes' stats and pictures and their spell lists, run from compiled scripts.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/bits.h"
#include "party/party.h"
#include "support/party_fixture.h"
#include "walkabout/team.h"

namespace vellum::interpreter {

using namespace script;

namespace {

using test::ScriptGame;

// The party stores a hero's number plus one, so that 0 can mean an empty slot: hero 1 is found as
// id 2.
std::int32_t id_in(const ScriptGame& t, int slot) {
    return t.game.party.hero_ids[static_cast<std::size_t>(slot)];
}
// Writes only the id. Names, stats and hero tags of the slot stay as they were, which is enough
// for tests about who stands where.
void put_hero(ScriptGame& t, int slot, int hero_number) {
    t.game.party.hero_ids[static_cast<std::size_t>(slot)] = hero_number + 1;
}
bool tag(const ScriptGame& t, int n) {
    return data::read_bit(t.game.tags, 0, n) != 0;
}

TEST(PartyCommands, JoiningAndFindingHeroes) {
    // The two scripts ask about slots and places separately. A slot is a fixed position from 0 to
    // 40, while a place counts only the occupied slots from the front. With slots 0 to 2 filled
    // they agree; after the leader is removed, hero 2 is still in slot 2 but at place 1.
    ScriptGame t(party_game(R"(
        script 2 {
            add_hero(1); add_hero(2)
            assign(global 1, find_hero(2)); assign(global 2, party_room())
            assign(global 3, hero_in_slot(1)); assign(global 4, hero_at_place(2))
            assign(global 5, hero_place(2)); assign(global 6, first_hero())
        }
        script 3 {
            assign(global 7, hero_in_slot(41)); assign(global 8, hero_in_slot(5))
            assign(global 9, hero_at_place(3)); assign(global 10, hero_at_place(-1))
            assign(global 11, hero_place(4)); assign(global 12, find_hero(4))
            assign(global 13, first_hero()); assign(global 14, hero_place(2))
            assign(global 15, find_hero(-1))
        }
        script 4 { add_hero(3) }
    )"));
    run_script(t, 2);
    EXPECT_EQ(id_in(t, 1), 2);
    EXPECT_EQ(id_in(t, 2), 3);
    EXPECT_EQ(t.game.party.hero_names[1], "Ada");
    EXPECT_TRUE(tag(t, kAdaHas) && tag(t, kAdaActive)) << "hero tags follow a join";
    EXPECT_EQ(t.global(1), 2);
    // The party has four active slots and three are filled, so there is room for one more.
    EXPECT_EQ(t.global(2), 1);
    EXPECT_EQ(t.global(3), 1);
    EXPECT_EQ(t.global(4), 2);
    EXPECT_EQ(t.global(5), 2);
    EXPECT_EQ(t.global(6), 0);

    // Ren leaves the lead: the places count occupied slots only.
    t.game.party.hero_ids[0] = 0;
    // Done by hand between the scripts, which keeps the other heroes in their slots and leaves a
    // gap at the front.
    run_script(t, 3);
    EXPECT_EQ(t.global(7), -1) << "slot outside 0..40";
    EXPECT_EQ(t.global(8), -1) << "empty slot";
    EXPECT_EQ(t.global(9), -1) << "no fourth hero";
    EXPECT_EQ(t.global(10), -1);
    EXPECT_EQ(t.global(11), -1);
    EXPECT_EQ(t.global(12), -1);
    EXPECT_EQ(t.global(13), 1) << "Ada in slot 1 leads now";
    EXPECT_EQ(t.global(14), 1);
    // Hero -1 plus one is 0, the mark of an empty slot, so a plain search for the id would find
    // the empty slot 0.
    EXPECT_EQ(t.global(15), -1) << "hero -1 is no hero, not an empty slot";

    // With slots 0..37 all taken there is no room, even though 38..40 are free.
    for (int slot = 0; slot <= 37; ++slot) put_hero(t, slot, 4);
    run_script(t, 4);
    for (int slot = 38; slot <= 40; ++slot) EXPECT_EQ(id_in(t, slot), 0) << slot;
}

TEST(PartyCommands, LeavingAndMovingRefillTheActiveParty) {
    struct Case {
        const char* what;
        std::string code;
        std::vector<std::pair<int, int>> party;   // slot, hero number
        std::vector<std::pair<int, int>> expect;  // slot, hero number (-1 empty)
    };
    // Two rules work together: a hero sent to the reserve takes the highest empty slot, and when
    // no active hero is left the first reserve hero moves to slot 0. With heroes in 0, 5 and 40,
    // sending away hero 0 puts him in 39, as 40 is taken, and then brings hero 1 from slot 5 to
    // the front.
    const Case cases[] = {
        {"the only hero cannot leave", "remove_hero(0)", {{0, 0}}, {{0, 0}}},
        {"the leader leaves, the reserve steps in",
         "remove_hero(0)",
         {{0, 0}, {5, 1}},
         {{0, 1}, {5, -1}}},
        {"hero numbers beyond 59 name hero 59",
         "remove_hero(500)",
         {{0, 0}, {6, 59}, {7, 59}},
         {{0, 0}, {6, -1}, {7, 59}}},
        {"to the reserve: the highest empty slot",
         "hero_to_reserve(1)",
         {{0, 0}, {1, 1}},
         {{0, 0}, {1, -1}, {40, 1}}},
        {"the last active hero goes to the reserve and the first one comes back",
         "hero_to_reserve(0)",
         {{0, 0}, {5, 1}, {40, 2}},
         {{0, 1}, {5, -1}, {39, 0}, {40, 2}}},
        {"to the party: the highest slot, into the lowest empty active one",
         "hero_to_party(1)",
         {{0, 0}, {6, 1}, {9, 1}},
         {{1, 1}, {6, 1}, {9, -1}}},
        {"to the party with all four active slots taken",
         "hero_to_party(1)",
         {{0, 0}, {1, 2}, {2, 2}, {3, 2}, {9, 1}},
         {{9, 1}}},
        {"slot numbers are clamped to 0..40",
         "swap_party_slots(-5, 99)",
         {{0, 0}, {40, 1}},
         {{0, 1}, {40, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptGame t(party_game("script 2 { " + c.code + " }"));
        // Drops the hero that the game starts with, so the party is exactly the one listed in the
        // case.
        t.game.party.hero_ids.fill(0);
        for (const auto& [slot, hero] : c.party) put_hero(t, slot, hero);
        run_script(t, 2);
        // Only the listed slots are checked. An expected hero of -1 becomes id 0, an empty slot.
        for (const auto& [slot, hero] : c.expect) EXPECT_EQ(id_in(t, slot), hero + 1) << slot;
    }
}

TEST(PartyCommands, MovesCarryTheSlotAndTagsFollow) {
    // Locks are asked for by hero number but kept by slot. Script 2 locks hero 1 while she is in
    // slot 1 and then moves her, so script 3 has to find her in slot 40 to unlock her.
    ScriptGame t(party_game(R"(
        script 2 { add_hero(1); lock_hero(1); hero_to_reserve(1) }
        script 3 { unlock_hero(1); lock_hero(3) }
    )"));
    run_script(t, 2);
    EXPECT_EQ(id_in(t, 40), 2);
    EXPECT_TRUE(walkabout::slot_locked(t.game, 40)) << "the lock moves with the hero";
    EXPECT_FALSE(walkabout::slot_locked(t.game, 1));
    EXPECT_EQ(t.game.party.hero_names[40], "Ada");
    EXPECT_TRUE(tag(t, kAdaHas));
    EXPECT_FALSE(tag(t, kAdaActive)) << "hero tags follow a move";
    run_script(t, 3);
    EXPECT_FALSE(walkabout::slot_locked(t.game, 40));
}

TEST(PartyCommands, StatsAndPicturesAreClampedWhereTheyAreAddressed) {
    // Most arguments are pulled into range: set_hero_stat(99, 99, 5, 9) writes slot 40, stat 13,
    // maximum value, and reading (-3, 0, -7) gives slot 0, stat 0, current value. The picture
    // commands instead ignore a slot such as 41. Palettes below -1 become -1.
    auto source = party_game(R"(
        script 2 {
            set_hero_stat(0, 2, 77, 1); assign(global 1, hero_stat(0, 2, 1))
            set_hero_stat(99, 99, 5, 9); assign(global 2, hero_stat(40, 13, 1))
            assign(global 3, hero_stat(-3, 0, -7))
            set_hero_picture(0, 999, 1); set_hero_picture(0, 999, -3); set_hero_picture(41, 3, 0)
            assign(global 4, hero_picture(0, 1)); assign(global 5, hero_picture(0, -2))
            set_hero_palette(0, -9, 5); set_hero_palette(0, -32768, 0)
            assign(global 6, hero_palette(0, 1)); assign(global 7, hero_palette(0, 0))
            assign(global 8, hero_picture(41, 1))
        }
        script 3 { set_hero_stat(0, 0, 0, 0) }
    )");
    // These two limits differ on purpose: the same request for picture 999 must end as 2 for
    // battle and 7 for walkabout, which shows that each kind is held to its own limit.
    source.general.words[26] = 2;  // highest battle picture
    source.general.words[30] = 7;  // highest walkabout picture
    // Gives hero 0 a tag to follow, since the last part of the test needs one that changes with
    // the hit points.
    source.heroes[0].tags[1] = 15;
    ScriptGame t(source);
    const auto& stats = t.game.party.hero_stats;
    run_script(t, 2);
    EXPECT_EQ(t.global(1), 77);
    EXPECT_EQ(stats[0][party::kMaximum][party::kStatAttack], 77);
    EXPECT_EQ(t.global(2), 5);
    EXPECT_EQ(t.global(3), 20) << "slot 0, current hp";
    EXPECT_EQ(t.global(4), 7);
    EXPECT_EQ(t.global(5), 2);
    // Both pictures sit in the stats table under one stat: the walkabout picture in the maximum
    // column, the battle picture in the current one.
    EXPECT_EQ(stats[0][party::kMaximum][party::kStatPicture], 7);
    // Clamping 41 to 40 would have stored picture 2 here, the requested 3 held to the battle
    // limit.
    EXPECT_EQ(stats[40][party::kCurrent][party::kStatPicture], 0) << "slot 41 is not clamped";
    EXPECT_EQ(t.global(6), -1);
    EXPECT_EQ(t.global(7), -1);
    EXPECT_EQ(t.global(8), 1) << "a bad slot gives no result: the last argument stays";

    EXPECT_TRUE(tag(t, 15));
    // Script 3 sets the current hit points of hero 0 to zero.
    run_script(t, 3);
    EXPECT_FALSE(tag(t, 15)) << "the alive tag follows the hit points";
}

TEST(PartyCommands, SpellLists) {
    // The order matters, since each call sees what the earlier ones left. Spell 5 can be learned
    // once, so the second attempt gives 0, and can_learn_spell then gives 0 as well. Spell 6 is
    // refused with 0 as the last argument but accepted with 3, so that argument chooses the way of
    // learning. Lists run 0..3 and entries 0..23; reads beyond them give 0. Spell 0 marks an empty
    // entry and is not known or forgotten as a spell.
    ScriptGame t(party_game(R"(
        script 2 {
            assign(global 1, can_learn_spell(0, 5, 0)); assign(global 2, can_learn_spell(0, 6, 0))
            assign(global 3, can_learn_spell(0, 6, 3)); assign(global 4, can_learn_spell(0, 0, 0))
            assign(global 5, learn_spell(0, 5, 0)); assign(global 6, learn_spell(0, 5, 0))
            assign(global 7, can_learn_spell(0, 5, 0)); assign(global 8, knows_spell(0, 5))
            assign(global 9, read_spell(0, 1, 4)); assign(global 10, read_spell(0, 4, 0))
            assign(global 11, read_spell(0, 0, 24)); assign(global 12, knows_spell(0, 0))
            assign(global 13, learn_spell(1, 5, 0)); assign(global 14, learn_spell(41, 5, 0))
            write_spell(0, 3, 23, 9); write_spell(0, 3, 22, -1); write_spell(0, 4, 0, 9)
            assign(global 15, read_spell(0, 3, 23))
            assign(global 16, forget_spell(0, 5)); assign(global 17, forget_spell(0, 5))
            assign(global 18, knows_spell(0, 5)); assign(global 19, forget_spell(0, 0))
            assign(global 20, forget_spell(99, 9)); assign(global 21, learn_spell(0, 6, 3))
        }
    )"));
    // Ada in slot 40 knows spell 9; forget_spell(99, ...) reaches her through the clamp.
    t.game.party.hero_ids[40] = 2;
    // Global 20 can be 1 only if slot 99 was taken as 40. Learning is stricter: learn_spell(41,
    // ...) gives 0.
    t.game.party.spell_lists[40][2][7] = 9;
    run_script(t, 2);
    // Entry i belongs to global i + 1, in the order of the calls in the script.
    const std::vector<std::int32_t> expected = {1, 0, 1, 0, 1, 0, 0, 1, 5, 0, 0,
                                                0, 0, 0, 9, 1, 0, 0, 0, 1, 1};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(t.global(static_cast<int>(i) + 1), expected[i]) << "global " << i + 1;
    }
    const auto& lists = t.game.party.spell_lists[0];
    EXPECT_EQ(lists[0][0], 0) << "forgotten in every list";
    EXPECT_EQ(lists[1][4], 0);
    // Written by the final call, which learned spell 6 with 3 as its last argument, so it survives
    // the forgetting of spell 5.
    EXPECT_EQ(lists[0][1], kLevelSpell);
    // Writing -1 leaves the entry empty and does not store a negative spell number.
    EXPECT_EQ(lists[3][22], 0);
    EXPECT_EQ(t.game.party.spell_lists[40][2][7], 0);
}

}  // namespace
}  // namespace vellum::interpreter
