// The commands for the bag, the money and what heroes wear, run from compiled scripts.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "data/bits.h"
#include "inventory/inventory.h"
#include "party/party.h"
#include "support/party_fixture.h"

namespace vellum::interpreter {

using namespace script;

namespace {

using test::ScriptGame;

bool tag(const ScriptGame& t, int n) {
    return data::read_bit(t.game.tags, 0, n) != 0;
}
// A bag entry packs a stack into one number: the count times 256 plus the item's id + 1. Zero is
// an empty slot, which is why the id is stored one higher.
std::int32_t slot_value(const ScriptGame& t, int slot) {
    return inventory::entry(t.game.inventory, slot);
}
// Equipment is stored as the item's id + 1, with 0 for nothing worn. Places count from 0 here,
// while the script commands count them from 1.
std::int32_t worn(const ScriptGame& t, int slot, int place) {
    return t.game.party.equipment[static_cast<std::size_t>(slot)][static_cast<std::size_t>(place)];
}
// Reads the maximum row of the stats, where the tests below look for the bonuses of worn
// equipment.
std::int32_t max_stat(const ScriptGame& t, int slot, int stat) {
    return t.game.party.hero_stats[static_cast<std::size_t>(slot)][party::kMaximum]
                                  [static_cast<std::size_t>(stat)];
}

// The scripts run one after another on the same game, so the counts build on each other: 150
// added, 100 removed to leave 50, then far more removed than is left.
TEST(ItemCommands, AddingRemovingAndCounting) {
    ScriptGame t(party_game(R"(
        script 2 { add_item(1, 150); assign(global 1, item_count(1)) }
        script 3 { remove_item(1, 100); assign(global 2, item_count(1)) }
        script 4 { remove_item(1, 30000); assign(global 3, item_count(1)) }
        script 5 { add_item(3, 30000); assign(global 4, item_count(3)) }
        script 6 { add_item(-1, 5); add_item(255, 5); add_item(1, 0); add_item(1, -4) }
    )"));
    run_script(t, 2);
    EXPECT_EQ(t.global(1), 150);
    // A stack holds at most 99, so 150 splits into 99 and 51. With the sword's id of 1 the first
    // entry is 99 * 256 + 2 = 25346.
    EXPECT_EQ(slot_value(t, 0), 99 * 256 + kSword + 1);
    EXPECT_EQ(slot_value(t, 1), 51 * 256 + kSword + 1);
    EXPECT_TRUE(tag(t, kSwordInBag) && tag(t, kSwordHave)) << "item tags follow the bag";
    run_script(t, 3);
    EXPECT_EQ(t.global(2), 50);
    run_script(t, 4);
    EXPECT_EQ(t.global(3), 0) << "removing more than the bag holds empties it";
    EXPECT_FALSE(tag(t, kSwordInBag));

    // A count larger than the bag has room for fills it and stops: slots 198 and 199 take one
    // stack each but are never merged into.
    run_script(t, 5);
    // That makes 198 * 99 = 19602 from the full stacks and 2 from the last slots, 19604 in all out
    // of the 30000 asked for.
    EXPECT_EQ(t.global(4), 198 * 99 + 2);
    for (int slot = 0; slot < inventory::kSlots; ++slot)
        inventory::entry(t.game.inventory, slot) = 0;
    // None of these may change the bag: ids -1 and 255 lie outside the range of items, and counts
    // of 0 and -4 add nothing. The bag was emptied first so that any stray entry would show.
    run_script(t, 6);
    for (int slot = 0; slot < inventory::kSlots; ++slot) EXPECT_EQ(slot_value(t, slot), 0) << slot;
}

TEST(ItemCommands, GoldStaysWithinItsBounds) {
    // One command run against a given amount of gold, with the amount expected afterwards and, for
    // pay_gold, the value it yields: -1 when paid, 0 when refused.
    struct Case {
        const char* what;
        std::int32_t gold;
        std::string code;
        std::int32_t after;
        std::int32_t result;  // kNoResult: none expected
    };
    // A value that pay_gold does not yield in these cases, so it can mark the ones whose result is
    // not looked at.
    constexpr std::int32_t kNoResult = 12345;
    const Case cases[] = {
        {"paying exactly what is held", 50, "pay_gold(50)", 0, -1},
        {"paying one more than held", 49, "pay_gold(50)", 49, 0},
        {"paying nothing", 0, "pay_gold(0)", 0, -1},
        {"adding", 10, "add_gold(25)", 35, kNoResult},
        {"adding up to the bound", 1999990000, "add_gold(30000)", 2000000000, kNoResult},
        {"adding a debt stops at 0", 10, "add_gold(-30)", 0, kNoResult},
        {"taking more than held", 10, "take_gold(30)", 0, kNoResult},
        {"taking from nothing", 0, "take_gold(1)", 0, kNoResult},
        // Money above the bound (as a save may hold) neither overflows nor is cut down.
        {"a negative take near the top", 2147480000, "take_gold(-30000)", 2147480000, kNoResult},
        {"a take near the top", 2147480000, "take_gold(5)", 2147479995, kNoResult},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptGame t(party_game("script 2 { assign(global 1, " + c.code + ") }"));
        // The gold is set directly because add_gold stops at 2000000000 and could not reach the
        // starting amounts near the top. From 2147480000, taking -30000 would pass the 32-bit
        // maximum of 2147483647 if it were simply worked out.
        t.game.party.gold = c.gold;
        run_script(t, 2);
        // A refused payment must leave the gold whole: with 49 held, pay_gold(50) yields 0 and the
        // 49 stay.
        EXPECT_EQ(t.game.party.gold, c.after);
        if (c.result != kNoResult) {
            EXPECT_EQ(t.global(1), c.result);
        }
    }
}

// The four scripts share one party, and their order matters: script 3 takes off the sword that
// script 2 put on, and script 5 asks about the hero placed in slot 1 just before script 4.
TEST(ItemCommands, EquippingAndRemovingThroughScripts) {
    ScriptGame t(party_game(R"(
        script 2 {
            add_item(1, 2); equip(0, 1, 1)
            assign(global 1, equipped_item(0, 1)); assign(global 2, item_count(1))
            assign(global 3, equipped_item(0, 2)); assign(global 4, equipped_item(41, 1))
            assign(global 5, default_weapon(0)); assign(global 6, default_weapon(41))
        }
        script 3 {
            unequip(0, -7)
            assign(global 7, equipped_item(0, 1)); assign(global 8, item_count(1))
            assign(global 9, item_count(0))
        }
        script 4 { add_item(2, 1); equip(0, 2, 2); equip(5, 1, 1) }
        script 5 {
            assign(global 10, equip_slot_for(0, 2)); assign(global 11, equip_slot_for(1, 2))
            assign(global 12, equip_slot_for(1, 1)); assign(global 13, equip_slot_for(0, 3))
            assign(global 14, equip_slot_for(5, 1)); assign(global 15, equip_slot_for(41, 1))
        }
    )"));
    run_script(t, 2);
    EXPECT_EQ(t.global(1), kSword);
    // Two swords were added and one moved from the bag to the hero.
    EXPECT_EQ(t.global(2), 1);
    EXPECT_EQ(t.global(3), -1) << "nothing worn";
    // An empty place gives -1, but a party slot that does not exist gives 0, which is also the id
    // of an item.
    EXPECT_EQ(t.global(4), 0) << "no such party slot";
    EXPECT_EQ(t.global(5), kFists);
    EXPECT_EQ(t.global(6), 0);
    // The base is 10 and the sword adds 5. Had the fists' bonus of 1 stayed, this would be 16.
    EXPECT_EQ(max_stat(t, 0, party::kStatAttack), 10 + 5) << "the fists' bonus made way";
    // The first battle menu entry follows the weapon worn: 7 with the sword here, 9 with the club
    // in the next test.
    EXPECT_EQ(t.game.party.battle_menu[0][0], 7);
    EXPECT_TRUE(tag(t, kSwordWorn) && tag(t, kSwordWornActive)) << "item tags follow equipping";

    // The place of -7 is brought up to the lowest one, the weapon's, so the sword comes off and
    // goes back to the bag.
    run_script(t, 3);
    EXPECT_EQ(t.global(7), kFists) << "the weapon place falls back to the default weapon";
    EXPECT_EQ(t.global(8), 2);
    EXPECT_EQ(t.global(9), 0) << "the default weapon never enters the bag";
    EXPECT_EQ(max_stat(t, 0, party::kStatAttack), 10 + 1);
    EXPECT_FALSE(tag(t, kSwordWorn));

    // Place clamp(2 - 1) = 1 takes the armour; an empty party slot wears nothing and keeps the
    // bag as it is.
    t.game.party.hero_ids[1] = 2;
    run_script(t, 4);
    EXPECT_EQ(worn(t, 0, 1), kArmour + 1);
    EXPECT_EQ(max_stat(t, 0, party::kStatDefense), 10 + 10);
    // Slot 5 has no hero, so equip leaves both its equipment and its stats at zero, though a sword
    // is there in the bag.
    EXPECT_EQ(worn(t, 5, 0), 0);
    EXPECT_EQ(t.game.party.hero_stats[5][party::kMaximum][party::kStatAttack], 0);

    run_script(t, 5);
    // The command answers with a place counted from 1, which leaves 0 free to mean that the item
    // cannot be worn.
    EXPECT_EQ(t.global(10), 2) << "the armour's place + 1";
    EXPECT_EQ(t.global(11), 0) << "Ada's bit is clear in the armour's set";
    EXPECT_EQ(t.global(12), 1) << "but set in the sword's";
    EXPECT_EQ(t.global(13), 0) << "a potion has no place";
    EXPECT_EQ(t.global(14), 0) << "an empty slot";
    EXPECT_EQ(t.global(15), 0) << "no such slot";
}

TEST(ItemCommands, NewDefaultWeaponReplacesTheOldOneOnlyWhereItIsHeld) {
    ScriptGame t(party_game(R"(
        script 2 { set_default_weapon(0, 4); assign(global 1, default_weapon(0)) }
        script 3 { add_item(1, 1); equip(0, 1, 1); set_default_weapon(0, 0) }
        script 4 { set_default_weapon(0, 999); assign(global 2, default_weapon(0)) }
    )"));
    // The hero starts out wearing the fists, the old default, so the club takes their place at
    // once and its bonus of 2 replaces theirs.
    run_script(t, 2);
    EXPECT_EQ(t.global(1), kClub);
    EXPECT_EQ(worn(t, 0, 0), kClub + 1);
    EXPECT_EQ(max_stat(t, 0, party::kStatAttack), 10 + 2);
    EXPECT_EQ(t.game.party.battle_menu[0][0], 9);
    EXPECT_EQ(slot_value(t, 0), 0) << "neither default weapon passes through the bag";

    // With the sword on, changing the default back to item 0 alters what is recorded for later and
    // leaves the worn weapon alone.
    run_script(t, 3);
    EXPECT_EQ(worn(t, 0, 0), kSword + 1) << "a hero with another weapon keeps it";
    // The default weapon is kept among the hero's current stats, stored as id + 1 like worn
    // equipment.
    EXPECT_EQ(t.game.party.hero_stats[0][party::kCurrent][party::kStatDefaultWeapon], kFists + 1);

    // The id 999 is lowered to 254 instead of being refused; 254 + 1 = 255 is the largest value a
    // byte holds.
    run_script(t, 4);
    EXPECT_EQ(t.global(2), 254) << "the highest item whose id + 1 fits the bag's byte";
}

}  // namespace
}  // namespace vellum::interpreter
