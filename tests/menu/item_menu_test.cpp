#include "menu/item_menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/attack_format.h"
#include "game/game.h"
#include "inventory/inventory.h"
#include "party/party.h"
#include "support/menu_fixture.h"

namespace vellum::menu {
namespace {

using namespace test;
using party::kCurrent;

// Items by id (number + 1).
constexpr int kRock = 1;      // no use
constexpr int kNote = 2;      // shows box 7, used up
constexpr int kCrown = 3;     // cannot be thrown away
constexpr int kTonic = 4;     // attack 0: heals one or all, shared; used up
constexpr int kScroll = 5;    // teaches attack 1
constexpr int kOintment = 6;  // attack 2: target class 0, no use outside battle

builder::GameSource bag_game() {
    auto source = menu_game();
    source.items.resize(6);
    source.items[0].name = "Rock";
    source.items[1].name = "Note";
    source.items[1].use = -7;
    source.items[1].consumption = 1;
    source.items[2].name = "Crown";
    source.items[2].consumption = 2;
    source.items[3].name = "Tonic";
    source.items[3].use = 1;
    source.items[3].consumption = 1;
    source.items[4].name = "Scroll";
    source.items[4].teaches = 2;
    source.items[5].name = "Ointment";
    source.items[5].use = 3;
    source.attacks.resize(3);
    auto& heal = source.attacks[0];
    heal.target_class = data::kTargetAllies;
    heal.target_setting = data::kTargetOneOrAll;
    heal.damage_formula = data::kDamageIgnoresDefense;
    heal.base_stat = data::kBaseHundred;
    heal.set_bit(data::kBitCures);
    heal.set_bit(data::kBitDivided);
    heal.set_bit(data::kBitNoVariation);
    source.attacks[1].name = "Glow";
    source.attacks[2].target_class = data::kTargetOpponents;
    // Ren's first list offers Glow (attack 1) at learning level 0: items may teach it.
    source.heroes[0].spell_lists[0].name = "Magic";
    source.heroes[0].spell_lists[0].spells[3] = {2, 0};
    return source;
}

struct Menu {
    std::unique_ptr<StartedGame> g;
    int code = 0;
    game::Game& game() { return g->game; }
    std::int32_t slot(int s) { return inventory::entry(g->game.inventory, s); }
    std::int32_t hp(int s) {
        return g->game.party.hero_stats[static_cast<std::size_t>(s)][kCurrent][party::kStatHp];
    }
};

// The bag holds the given ids from slot 0 on, one each unless counted; heroes Ren and Ada walk,
// both hurt.
Menu run_menu(const std::vector<int>& keys, const std::vector<std::pair<int, int>>& bag,
              int heroes = 2) {
    Menu m{std::make_unique<StartedGame>(bag_game(), taps(keys))};
    auto& game = m.game();
    if (heroes >= 2) party::add_hero(game, 2, 1);
    for (int s = 0; s < heroes; ++s)
        game.party.hero_stats[static_cast<std::size_t>(s)][kCurrent][0] = 10;
    for (std::size_t i = 0; i < bag.size(); ++i) {
        inventory::entry(game.inventory, static_cast<int>(i)) = bag[i].second * 256 + bag[i].first;
        inventory::rebuild_name(game, static_cast<int>(i));
    }
    m.code = item_menu(game);
    return m;
}

TEST(ItemMenu, DoneAndMenuLeaveWithNothingToDo) {
    EXPECT_EQ(run_menu({kEnter}, {}).code, 0);
    EXPECT_EQ(run_menu({kEsc}, {}).code, 0);
}

TEST(ItemMenu, PickingSwappingAndTrash) {
    // Down to slot 0 (a rock, not usable): pick it, right, and put it in slot 1 with the crown.
    auto m = run_menu({kDown, kEnter, kRight, kEnter, kEsc}, {{kRock, 1}, {kCrown, 1}});
    EXPECT_EQ(m.slot(0), 256 + kCrown);
    EXPECT_EQ(m.slot(1), 256 + kRock);
    // Pick the rock, up to TRASH (the third column): it is gone.
    m = run_menu({kDown, kEnter, kUp, kRight, kRight, kEnter, kEsc}, {{kRock, 3}});
    EXPECT_EQ(m.slot(0), 0);
    // The crown is one to keep: TRASH leaves it, and menu drops the pick, then leaves.
    m = run_menu({kDown, kEnter, kUp, kRight, kRight, kEnter, kEsc, kEsc}, {{kCrown, 1}});
    EXPECT_EQ(m.slot(0), 256 + kCrown);
    // Using the rock (picked and chosen again) does nothing, and nothing stays picked.
    m = run_menu({kDown, kEnter, kEnter, kEsc}, {{kRock, 1}});
    EXPECT_EQ(m.slot(0), 256 + kRock);
    EXPECT_EQ(m.code, 0);
}

TEST(ItemMenu, AnItemThatShowsABoxClosesTheMenusAndIsUsedUpOnce) {
    auto m = run_menu({kDown, kEnter, kEnter}, {{kNote, 2}});
    EXPECT_EQ(m.code, 7);
    EXPECT_EQ(m.slot(0), 256 + kNote);
}

TEST(ItemMenu, AutosortFromTheMenu) {
    // Slot 0 empty, a rock in slot 2, a tonic in slot 5: the tonic first, then the rock.
    auto m =
        run_menu({kRight, kEnter, kEsc}, {{0, 0}, {0, 0}, {kRock, 1}, {0, 0}, {0, 0}, {kTonic, 1}});
    EXPECT_EQ(m.slot(0), 256 + kTonic);
    EXPECT_EQ(m.slot(1), 256 + kRock);
    EXPECT_EQ(m.slot(5), 0);
}

TEST(ItemMenu, HealingOneHeroOrSharedAmongAll) {
    // One: pick and use the tonic, down to Ada, use. 100 healed, capped at her maximum of 50.
    auto one = run_menu({kDown, kEnter, kEnter, kDown, kEnter, kEsc, kEsc}, {{kTonic, 2}});
    EXPECT_EQ(one.hp(0), 10);
    EXPECT_EQ(one.hp(1), 50);
    EXPECT_EQ(one.slot(0), 256 + kTonic) << "one of two used";
    // All: left switches to both heroes; 100 shared by two and one more is 33 each.
    auto all = run_menu({kDown, kEnter, kEnter, kLeft, kEnter, kEsc, kEsc}, {{kTonic, 2}});
    EXPECT_EQ(all.hp(0), 43);
    EXPECT_EQ(all.hp(1), 43);
    // The last tonic used leaves the hero list and the slot empty; Esc then leaves the menu.
    auto last = run_menu({kDown, kEnter, kEnter, kEnter, kEsc}, {{kTonic, 1}});
    EXPECT_EQ(last.hp(0), 50);
    EXPECT_EQ(last.slot(0), 0);
    // An attack aimed at opponents is not used outside battle.
    auto foe = run_menu({kDown, kEnter, kEnter, kEsc}, {{kOintment, 1}});
    EXPECT_EQ(foe.slot(0), 256 + kOintment);
}

TEST(ItemMenu, AScrollTeachesItsSpellOnceAndSaysSo) {
    // Use the scroll on Ren; the "learned" box waits for a key (space), then Esc leaves the hero
    // list and Esc the menu.
    auto m = run_menu({kDown, kEnter, kEnter, kEnter, kSpaceKey, kEsc, kEsc}, {{kScroll, 1}});
    EXPECT_EQ(m.game().party.spell_lists[0][0][3], 2);
    EXPECT_EQ(m.slot(0), 256 + kScroll) << "not used up: it is not consumed";
    // Ada's definition offers no such spell: nothing learned, the scroll stays.
    auto ada = run_menu({kDown, kEnter, kEnter, kDown, kEnter, kEsc, kEsc}, {{kScroll, 1}});
    EXPECT_EQ(ada.game().party.spell_lists[1][0][3], 0);
}

}  // namespace
}  // namespace vellum::menu
