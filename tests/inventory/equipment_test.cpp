// Putting items on and taking them off: bonuses in and out of the maximum stats, the current
// values that follow them, the weapon's picture and attack, and the bag.

#include "inventory/equipment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "inventory/inventory.h"
#include "party/party.h"
#include "support/party_fixture.h"

namespace vellum::script {
namespace {

using party::kCurrent;
using party::kMaximum;
using test::ScriptGame;

struct Equipment : ::testing::Test {
    // The stats reference below points into this game, so the game has to be declared first.
    ScriptGame t{party_game("")};
    party::StatRows& stats = t.game.party.hero_stats[0];

    // Takes an item number, while a slot stores the number plus one; 0 is left for an empty slot.
    // Stacks of the same item in several slots are added up.
    int count(int item_number) {
        int n = 0;
        for (int slot = 0; slot < inventory::kSlots; ++slot) {
            const auto v = inventory::entry(t.game.inventory, slot);
            if (inventory::slot_item_id(v) == item_number + 1) n += inventory::slot_count(v);
        }
        return n;
    }
    // Gives the worn item's id, which is its number plus one, or 0 when the place is empty.
    std::int32_t worn(int place) {
        return t.game.party.equipment[0][static_cast<std::size_t>(place)];
    }
};

TEST_F(Equipment, ArmourRaisesItsStatAndCapsHitPointsAtTheNewMaximum) {
    inventory::add_item(t.game, kArmour + 1);
    // Current values are put below their maximums on purpose: only then can a refill be told from
    // a cap.
    stats[kCurrent][party::kStatHp] = 18;      // of 20
    stats[kCurrent][party::kStatDefense] = 3;  // of 10
    // The arguments are the item id, the hero, the place and the id of the hero's default weapon.
    // The item is taken out of the bag by this call.
    inventory::equip(t.game, kArmour + 1, 0, 1, kFists + 1);
    EXPECT_EQ(worn(1), kArmour + 1);
    EXPECT_EQ(count(kArmour), 0);
    EXPECT_EQ(stats[kMaximum][party::kStatDefense], 20);
    EXPECT_EQ(stats[kCurrent][party::kStatDefense], 20) << "stats 2..11 refill";
    // The armour costs five hit points, 20 - 5 = 15, so the current 18 no longer fits and is cut
    // to 15.
    EXPECT_EQ(stats[kMaximum][party::kStatHp], 15);
    EXPECT_EQ(stats[kCurrent][party::kStatHp], 15) << "hit points are only capped";
    EXPECT_EQ(t.game.party.battle_menu[0][0], 3) << "only the weapon place sets the attack";

    inventory::unequip(t.game, 0, 1, kFists + 1, true);
    EXPECT_EQ(worn(1), 0);
    EXPECT_EQ(count(kArmour), 1);
    EXPECT_EQ(stats[kMaximum][party::kStatDefense], 10);
    EXPECT_EQ(stats[kCurrent][party::kStatDefense], 10);
    EXPECT_EQ(stats[kMaximum][party::kStatHp], 20);
    EXPECT_EQ(stats[kCurrent][party::kStatHp], 15) << "taking armour off heals nobody";
}

TEST_F(Equipment, RemovingTheWeaponPutsTheDefaultBackOutsideTheBag) {
    inventory::add_item(t.game, kSword + 1);
    // With false as the last argument the weapon place stays empty; with true, further down, the
    // default weapon goes back into it.
    inventory::unequip(t.game, 0, 0, kFists + 1, false);
    EXPECT_EQ(worn(0), 0);
    EXPECT_EQ(count(kFists), 0) << "the default weapon does not enter the bag";
    inventory::equip(t.game, kSword + 1, 0, 0, kFists + 1);
    // For the picture the two rows are not a value and its limit: the sword sets 4 in one and 5 in
    // the other.
    EXPECT_EQ(stats[kCurrent][party::kStatWeaponPicture], 4);
    EXPECT_EQ(stats[kMaximum][party::kStatWeaponPicture], 5);
    EXPECT_EQ(t.game.party.battle_menu[0][0], 7);
    EXPECT_EQ(stats[kMaximum][party::kStatAttack], 15);

    inventory::unequip(t.game, 0, 0, kFists + 1, true);
    EXPECT_EQ(worn(0), kFists + 1);
    EXPECT_EQ(count(kSword), 1);
    EXPECT_EQ(count(kFists), 0);
    EXPECT_EQ(stats[kCurrent][party::kStatWeaponPicture], 1);
    EXPECT_EQ(t.game.party.battle_menu[0][0], 3);
    // The sword's bonus is taken out and the fists' own bonus put in, so attack goes from 15 to
    // 11.
    EXPECT_EQ(stats[kMaximum][party::kStatAttack], 11);

    // Equipping the default weapon takes none of the same item out of the bag.
    inventory::add_item(t.game, kFists + 1);
    inventory::unequip(t.game, 0, 0, kFists + 1, false);
    inventory::equip(t.game, kFists + 1, 0, 0, kFists + 1);
    EXPECT_EQ(count(kFists), 1);
}

TEST_F(Equipment, WeaponWithoutAnAttackGivesTheFirstAttack) {
    inventory::unequip(t.game, 0, 0, kFists + 1, false);
    inventory::equip(t.game, kPotion + 1, 0, 0, kFists + 1);
    // The battle menu stores an attack's number plus one, so 1 is the first attack.
    EXPECT_EQ(t.game.party.battle_menu[0][0], 1);
}

TEST_F(Equipment, BadPlacesAndHugeStatsChangeNothingUnsafely) {
    // The copy is taken before the calls below, each of which has one bad argument: the hero, the
    // place, an item id of 0, or a place with nothing in it.
    const auto before = t.game.party;
    inventory::add_item(t.game, kSword + 1);
    inventory::equip(t.game, kSword + 1, 41, 0, 1);
    inventory::equip(t.game, kSword + 1, -1, 0, 1);
    inventory::equip(t.game, kSword + 1, 0, 5, 1);
    inventory::equip(t.game, 0, 0, 1, 1);
    inventory::unequip(t.game, 41, 0, 1, true);
    inventory::unequip(t.game, 0, -1, 1, true);
    inventory::unequip(t.game, 0, 2, 1, true);  // nothing worn there
    EXPECT_EQ(t.game.party.equipment, before.equipment);
    EXPECT_EQ(t.game.party.hero_stats, before.hero_stats);
    // The refused calls must not take the sword out of the bag either.
    EXPECT_EQ(count(kSword), 1);

    // A script may have put any value in a stat: bonuses saturate instead of wrapping.
    constexpr auto kTop = std::numeric_limits<std::int32_t>::max();
    constexpr auto kBottom = std::numeric_limits<std::int32_t>::min();
    // Two below the top and two above the bottom: the sword's attack bonus and the armour's loss
    // of five hit points would both run past the end.
    stats[kMaximum][party::kStatAttack] = kTop - 2;
    stats[kMaximum][party::kStatHp] = kBottom + 2;
    inventory::equip(t.game, kSword + 1, 0, 1, kFists + 1);
    inventory::equip(t.game, kArmour + 1, 0, 2, kFists + 1);
    EXPECT_EQ(stats[kMaximum][party::kStatAttack], kTop);
    EXPECT_EQ(stats[kMaximum][party::kStatHp], kBottom);
}

TEST_F(Equipment, WhoMayEquipIsTheItemsBitSet) {
    const auto sword = inventory::load_item_record(t.game, kSword);
    EXPECT_TRUE(inventory::may_equip(sword, 0));
    EXPECT_TRUE(inventory::may_equip(sword, 1));
    EXPECT_FALSE(inventory::may_equip(sword, 2));
    // Hero numbers without a bit in the record, below or above it, count as not allowed.
    EXPECT_FALSE(inventory::may_equip(sword, -1));
    EXPECT_FALSE(inventory::may_equip(sword, 100000)) << "beyond the record";
}

}  // namespace
}  // namespace vellum::script

namespace vellum::script {
namespace {

// With every slot of the bag taken, a swap still works because the new item leaves first; what
// cannot go back into the bag stays on the hero.
TEST_F(Equipment, AFullBagNeverLosesAnItem) {
    auto& bag = t.game.inventory;
    for (int slot = 0; slot < inventory::kSlots; ++slot) {
        // A slot packs the count above the low byte, which holds the id: 99 * 256 plus the
        // potion's id is a full stack.
        inventory::entry(bag, slot) = 99 * 256 + kPotion + 1;
    }
    // One sword in slot 5, the single slot that can become free in a swap.
    inventory::entry(bag, 5) = 256 + kSword + 1;
    inventory::equip(t.game, kArmour + 1, 0, 1, kFists + 1);  // conjured: the bag had none
    const auto full = bag.entries;

    EXPECT_FALSE(inventory::unequip(t.game, 0, 1, kFists + 1, true));
    EXPECT_EQ(worn(1), kArmour + 1) << "no room: the armour stays on";
    EXPECT_EQ(stats[kMaximum][party::kStatDefense], 20);
    EXPECT_EQ(bag.entries, full);

    // Taking the last sword empties slot 5, and the fists coming off need no room, so this swap
    // works in a full bag.
    EXPECT_TRUE(inventory::replace_equipment(t.game, 0, 0, kSword + 1, kFists + 1));
    EXPECT_EQ(worn(0), kSword + 1);
    EXPECT_EQ(count(kSword), 0);
    EXPECT_EQ(count(kFists), 0) << "the default weapon never enters the bag";

    inventory::entry(bag, 5) = 99 * 256 + kPotion + 1;  // the sword's slot taken again
    EXPECT_FALSE(inventory::replace_equipment(t.game, 0, 1, kPotion + 1, kFists + 1))
        << "a stack of 99 gives up one potion but frees no slot for the armour";
    EXPECT_EQ(worn(1), kArmour + 1);
    // The potion taken for the failed swap is back in its stack: one potion less would show here.
    EXPECT_EQ(count(kPotion), 99 * inventory::kSlots);
}

}  // namespace
}  // namespace vellum::script
