// The equipment menu: what the bag offers each place, the stats a choice would give, and the
// menu driven by keys.

#include "menu/equip_menu.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/game.h"
#include "inventory/equipment.h"
#include "inventory/inventory.h"
#include "party/party.h"
#include "support/menu_fixture.h"

namespace vellum::menu {
namespace {

using namespace test;
using party::kMaximum;

// Item ids.
constexpr int kStick = 1;   // everyone's default weapon: attack + 1
constexpr int kSword = 2;   // weapon for Ren only: attack + 6, accuracy + 2
constexpr int kJacket = 3;  // place 2: hp + 10, defense + 4
constexpr int kRock = 4;    // cannot be equipped

// Records count from 0 while item ids count from 1, so items[1] is kSword. equip_place is one more
// than the place the tests index: 1 means place 0 and 3 means place 2. The rock gets no
// equip_place and so is never a candidate.
builder::GameSource equip_game() {
    auto source = menu_game();
    source.items.resize(4);
    const char* names[] = {"Stick", "Sword", "Jacket", "Rock"};
    for (std::size_t i = 0; i < 4; ++i) source.items[i].name = names[i];
    source.items[0].equip_place = 1;
    source.items[0].bonuses[2] = 1;
    source.items[0].equippable_by.fill(-1);
    source.items[1].equip_place = 1;
    source.items[1].bonuses[2] = 6;
    source.items[1].bonuses[3] = 2;
    // The value 1, not the -1 of the stick and jacket, is what admits Ren and refuses Ada.
    source.items[1].equippable_by[0] = 1;
    source.items[2].equip_place = 3;
    source.items[2].bonuses[0] = 10;
    source.items[2].bonuses[4] = 4;
    source.items[2].equippable_by.fill(-1);
    // This counts from 0 as well: record 0 is the stick, whose id is 1.
    for (auto& hero : source.heroes) hero.default_weapon = 0;
    return source;
}

struct Equip {
    std::unique_ptr<StartedGame> g;
    game::Game& game() { return g->game; }
    std::int32_t max_stat(int slot, int stat) {
        return g->game.party
            .hero_stats[static_cast<std::size_t>(slot)][kMaximum][static_cast<std::size_t>(stat)];
    }
};

// The keys are queued before any menu opens, so a test can read the starting stats first and then
// call equipment_menu; tests that call the functions directly pass no keys.
Equip equip_run(const std::vector<int>& keys) {
    Equip e{std::make_unique<StartedGame>(equip_game(), taps(keys))};
    auto& game = e.game();
    party::add_hero(game, 2, 1);  // Ada
    const int bag[] = {kRock, kJacket, kSword};
    for (int s = 0; s < 3; ++s) {
        // An entry is count * 256 + id, so one jacket is 256 + 3 = 259. Writing it directly leaves
        // the slot's name behind, hence the rebuild.
        inventory::entry(game.inventory, s) = 256 + bag[s];
        inventory::rebuild_name(game, s);
    }
    inventory::entry(game.inventory, 198) = 256 + kJacket;  // never offered
    return e;
}

TEST(EquipMenu, CandidatesArePerPlaceAndPerHero) {
    auto e = equip_run({});
    const EquipCandidates ren = equip_candidates(e.game(), 0);
    // The lists hold bag slots, not item ids. The sword has 2 for both; the jacket, id 3 in slot
    // 1, tells them apart.
    EXPECT_EQ(ren[0], std::vector<int>{2}) << "the sword";
    EXPECT_EQ(ren[2], std::vector<int>{1}) << "the jacket, not the one in slot 198";
    EXPECT_TRUE(ren[1].empty());
    EXPECT_TRUE(equip_candidates(e.game(), 1)[0].empty()) << "Ada may not hold the sword";
    EXPECT_TRUE(equip_candidates(e.game(), 2)[2].empty()) << "nobody in slot 2";
}

TEST(EquipMenu, ThePreviewIsTheNewBonusLessTheOld) {
    auto e = equip_run({});
    auto& game = e.game();
    const auto sword = equip_preview(game, 0, 0, kSword);
    EXPECT_EQ(sword[2], 6 - 1) << "the stick's bonus comes off";
    EXPECT_EQ(sword[3], 2);
    EXPECT_EQ(equip_preview(game, 0, 0, 0)[2], 0) << "nothing: the stick again";
    EXPECT_EQ(equip_preview(game, 0, 2, kJacket)[4], 4);
    // Equips without the menu, so that the next preview has a jacket to remove: 0 - 10 = -10.
    inventory::replace_equipment(game, 0, 2, kJacket, kStick);
    EXPECT_EQ(equip_preview(game, 0, 2, 0)[0], -10) << "taking the jacket off";
}

TEST(EquipMenu, KeysEquipAndRemoveAndTheStatsFollow) {
    // Weapon: the sword. Down twice to place 2: the jacket. Then remove all, and leave.
    auto e = equip_run(
        {kEnter, kEnter, kDown, kDown, kEnter, kEnter, kDown, kDown, kDown, kEnter, kEsc});
    auto& game = e.game();
    // Read with the stick already in hand, so its + 1 is part of the figure that must return after
    // remove all.
    const int attack = e.max_stat(0, 2);
    const int hp = e.max_stat(0, 0);
    equipment_menu(game, 0);
    EXPECT_EQ(game.party.equipment[0][0], kStick + 0) << "remove all puts the stick back";
    EXPECT_EQ(game.party.equipment[0][2], 0);
    EXPECT_EQ(e.max_stat(0, 2), attack);
    EXPECT_EQ(e.max_stat(0, 0), hp);
    int back = 0;
    // Counts by id, so the order in which the two come back does not matter. Stopping before slot
    // 198 keeps its spare jacket out of the count.
    for (int s = 0; s < 3; ++s) {
        const int id = inventory::slot_item_id(inventory::entry(game.inventory, s));
        back += id == kJacket || id == kSword ? 1 : 0;
    }
    EXPECT_EQ(back, 2) << "both came back into the bag";
}

TEST(EquipMenu, EquippingThroughTheMenuRaisesTheStats) {
    auto e = equip_run({kEnter, kEnter, kDown, kDown, kEnter, kEnter, kEsc});
    auto& game = e.game();
    const int attack = e.max_stat(0, 2);
    const int defense = e.max_stat(0, 4);
    equipment_menu(game, 0);
    EXPECT_EQ(game.party.equipment[0][0], kSword);
    EXPECT_EQ(game.party.equipment[0][2], kJacket);
    EXPECT_EQ(e.max_stat(0, 2), attack + 6 - 1);
    EXPECT_EQ(e.max_stat(0, 4), defense + 4);
    // Slots 1 and 2 held the jacket and the sword. Both end empty, so the replaced stick did not
    // land in either.
    EXPECT_EQ(inventory::entry(game.inventory, 1), 0);
    EXPECT_EQ(inventory::entry(game.inventory, 2), 0);
}

}  // namespace
}  // namespace vellum::menu
