/*
 * Checks the spell menu from the lists it builds to the spells it casts. Most tests drive
 * spell_menu_input directly, one control at a time, and read the SpellMenu state and the hero
 * stats after it; the last one runs the whole screen with timed keys. The menu moves from lists to
 * spells to targets, and cancel goes back one stage at a time. Stats changed from outside do not
 * reach the built spell entries until build_spells runs again.
 */
#include "menu/spell_menu.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "data/attack_format.h"
#include "display/map_layer.h"
#include "display/pages.h"
#include "game/game.h"
#include "input/controls.h"
#include "party/party.h"
#include "support/loaded_game.h"
#include "support/menu_fixture.h"

namespace vellum::menu {
namespace {

using party::kCurrent;
using party::kMaximum;
using party::kStatHp;
using party::kStatMp;

// Attacks: 0 "Cure" (allies, one or all, 5 MP, outside battle), 1 "Blast" (opponents), 2
// "Raise" (dead allies, 5 MP, outside battle). Ren's list 0 "Magic" (MP) holds all three;
// list 1 "Rites" (level MP) holds Cure at entries 0 and 3.
builder::GameSource spell_game() {
    // Cure cannot miss, vary or be reduced by defense, so the tests can compare exact HP. Raise is
    // copied from it and differs only in name and targets, so it costs 5 MP too. Blast has the
    // outside-battle bit as well, so that bit is not what keeps it from being cast. Spell entries
    // hold the attack's index plus one: 1 is Cure, 2 is Blast, 3 is Raise.
    builder::GameSource source = test::menu_game();
    builder::Attack cure;
    cure.name = "Cure";
    cure.target_class = data::kTargetAllies;
    cure.target_setting = data::kTargetOneOrAll;
    cure.damage_formula = data::kDamageIgnoresDefense;
    cure.aim_formula = data::kAimNeverMisses;
    cure.base_stat = data::kBaseHundred;
    cure.mp_cost = 5;
    cure.set_bit(data::kBitCures);
    cure.set_bit(data::kBitNoVariation);
    cure.set_bit(data::kBitOutsideBattle);
    builder::Attack blast;
    blast.name = "Blast";
    blast.set_bit(data::kBitOutsideBattle);
    builder::Attack raise = cure;
    raise.name = "Raise";
    raise.target_class = data::kTargetDeadAllies;
    raise.target_setting = data::kTargetOne;
    source.attacks = {cure, blast, raise};
    auto& lists = source.heroes[0].spell_lists;
    lists[0].name = "Magic";
    lists[0].spells[0] = {1, 1};
    lists[0].spells[1] = {2, 1};
    lists[0].spells[2] = {3, 1};
    lists[1].name = "Rites";
    lists[1].kind = 1;
    lists[1].spells[0] = {1, 1};
    lists[1].spells[3] = {1, 1};
    source.heroes[0].stats[1] = {12, 12};
    return source;
}

// A started game with Ren in slot 0 as the caster and Ada in slot 1. The menu state is built by
// hand in the constructor, after the party is complete, so the tests can begin with a press.
struct SpellGame : test::StartedGame {
    explicit SpellGame(std::vector<platform::TimelineEvent> events = {})
        : test::StartedGame(spell_game(), std::move(events)) {
        party::add_hero(game, 2, 1);  // Ada
        menu.slot = 0;
        build_spell_lists(game, menu);
        build_spells(game, menu);
    }
    SpellMenu menu;
    // Clears the other controls first, so a press never carries over into the next one. No tick
    // runs and nothing waits for a key.
    void press(int control) {
        game.controls.fill(0);
        game.controls[static_cast<std::size_t>(control)] = 2;
        spell_menu_input(game, menu);
    }
    // Returns a reference into the live stats, so a test can both set and read the value.
    std::int32_t& hp(int slot) { return game.party.hero_stats[slot][kCurrent][kStatHp]; }
    std::int32_t& mp(int slot) { return game.party.hero_stats[slot][kCurrent][kStatMp]; }
};

TEST(SpellMenu, ListsSpellsAndCostsAsTheHeroHasThem) {
    SpellGame t;
    // Two named lists plus the Exit row. Names are padded with blanks to ten characters.
    ASSERT_EQ(t.menu.lists.size(), 3u);
    EXPECT_EQ(t.menu.lists[0].name, "Magic     ");
    EXPECT_EQ(t.menu.lists[1].name, "Rites     ");
    EXPECT_EQ(t.menu.lists[2].name, "Exit      ");
    const auto& spells = t.menu.spells;
    EXPECT_EQ(spells[0].name, "Cure      ");
    EXPECT_EQ(spells[0].cost, " 5 MP 12/12");
    EXPECT_EQ(spells[0].target_class, data::kTargetAllies);
    EXPECT_EQ(spells[1].target_class, 0) << "an opponents' spell is listed but never cast here";
    EXPECT_TRUE(spells[2].dead_allowed);
    EXPECT_FALSE(spells[2].living_allowed);
    EXPECT_EQ(spells[3].attack, -1);

    // Moving the list cursor rebuilds the spells at once, without use being pressed. Three entries
    // make a row and each row is one level: entry 0 belongs to level 1, entry 3 to level 2, which
    // has no charge. A target class of 0 marks a spell that cannot be cast.
    t.press(input::kControlDown);  // to the level-MP list: one charge at level 0, in row 1
    const auto& rites = t.menu.spells;
    EXPECT_EQ(rites[0].cost, "Level 1:   1");
    EXPECT_EQ(rites[3].cost, "Level 2:   0");
    EXPECT_GE(rites[0].target_class, 1);
    EXPECT_EQ(rites[3].target_class, 0) << "no charge left in its row";

    SpellGame poor;
    poor.mp(0) = 4;
    // The entries were built with 12 MP in the constructor, so they must be built again to take in
    // the lower value.
    build_spells(poor.game, poor.menu);
    EXPECT_EQ(poor.menu.spells[0].target_class, 0) << "4 MP cannot pay 5";
    poor.press(input::kControlUse);
    poor.press(input::kControlUse);
    EXPECT_EQ(poor.menu.mode, SpellMode::spells) << "an uncastable spell opens no targets";
}

TEST(SpellMenu, CastingPaysItsCostAndCuresTheTarget) {
    SpellGame t;
    t.hp(1) = 10;
    t.press(input::kControlUse);  // Magic
    t.press(input::kControlUse);  // Cure: the cursor starts on the caster
    ASSERT_EQ(t.menu.mode, SpellMode::targets);
    EXPECT_EQ(t.menu.target, 0);
    t.press(input::kControlDown);  // Ada
    t.press(input::kControlUse);
    // 12 - 5 = 7, and the cost text checked below has to follow, which shows that the entries are
    // refreshed after a cast.
    EXPECT_EQ(t.mp(0), 7);
    EXPECT_EQ(t.hp(1), 50);
    EXPECT_EQ(t.menu.mode, SpellMode::targets) << "casting again stays possible";
    EXPECT_EQ(t.menu.spells[0].cost, " 5 MP 7/12");

    t.press(input::kControlUse);
    t.mp(0) = 4;  // drained since the spells were built: the cast ends before it pays
    t.press(input::kControlUse);
    EXPECT_EQ(t.mp(0), 4);
    EXPECT_EQ(t.menu.mode, SpellMode::spells);
}

TEST(SpellMenu, AHeroTheSpellCannotReachIsRefusedBeforeTheCostIsPaid) {
    SpellGame t;
    t.hp(1) = 0;
    t.press(input::kControlUse);  // Magic
    t.press(input::kControlRight);
    t.press(input::kControlRight);  // Raise
    t.press(input::kControlUse);
    ASSERT_EQ(t.menu.mode, SpellMode::targets);
    EXPECT_EQ(t.menu.target, 0) << "on the caster, who is alive";
    // A refused target costs nothing and leaves the target stage open, so the next press can still
    // move on to Ada, who is dead and can be raised.
    t.press(input::kControlUse);
    EXPECT_EQ(t.mp(0), 12) << "nothing paid for a cast on nobody";
    t.press(input::kControlDown);
    EXPECT_EQ(t.menu.target, 1);
    t.press(input::kControlUse);
    EXPECT_EQ(t.mp(0), 7);
    EXPECT_GT(t.hp(1), 0);
}

TEST(SpellMenu, AllTargetsSkipTheDeadForALivingOnlySpell) {
    SpellGame t;
    party::add_hero(t.game, 3, 2);  // Bo
    t.hp(1) = 0;
    t.hp(2) = 10;
    t.hp(0) = 20;
    t.press(input::kControlUse);
    t.press(input::kControlUse);
    // Left switches to all only because Cure is set to one or all. Of the three heroes Ada is
    // dead, so the count is 2.
    t.press(input::kControlLeft);  // one or all: all
    EXPECT_TRUE(t.menu.all);
    EXPECT_EQ(t.menu.all_count, 2);
    t.press(input::kControlUse);
    EXPECT_EQ(t.hp(1), 0);
    EXPECT_GT(t.hp(0), 20);
    EXPECT_GT(t.hp(2), 10);
    EXPECT_EQ(t.mp(0), 7) << "paid once for all";
}

TEST(SpellMenu, CursorMovesInRowsOfThreeAndLeavesByExitOrCancel) {
    SpellGame t;
    t.press(input::kControlUse);
    // Each move starts where the one before it ended, so the order matters. Left from 0 wraps
    // within the row to 2, and right from 2 wraps back to 0.
    const std::pair<int, int> moves[] = {
        {input::kControlUp, kSpellCancel}, {input::kControlDown, 0}, {input::kControlLeft, 2},
        {input::kControlRight, 0},         {input::kControlDown, 3}, {input::kControlRight, 4},
    };
    for (const auto& [control, cursor] : moves) {
        t.press(control);
        EXPECT_EQ(t.menu.spell_cursor, cursor);
    }
    // Back in the lists the cursor is still on the first one, so two steps down reach Exit.
    t.press(input::kControlMenu);
    EXPECT_EQ(t.menu.mode, SpellMode::lists);
    t.press(input::kControlDown);
    t.press(input::kControlDown);
    t.press(input::kControlUse);  // Exit
    EXPECT_TRUE(t.menu.closed);
}

TEST(SpellMenu, TheScreenCastsByKeysAndHandsThePageBack) {
    using namespace test;
    // Enter picks the list, then Cure; down and Enter cast it on Ada. The three Esc presses leave
    // the targets, the spells and the lists in turn.
    SpellGame t(taps({kEnter, kEnter, kDown, kEnter, kEsc, kEsc, kEsc}));
    t.hp(1) = 10;
    auto& video = t.game.display.video;
    const auto tiles = display::page_pixels(video, display::kTileSetPage);
    // A copy is needed, as the span looks straight into the page that the screen draws over.
    const std::vector<std::uint8_t> before(tiles.begin(), tiles.end());
    spell_menu(t.game, 0);
    EXPECT_EQ(t.mp(0), 7);
    EXPECT_EQ(t.hp(1), 50);
    const auto after = display::page_pixels(video, display::kTileSetPage);
    EXPECT_TRUE(std::equal(after.begin(), after.end(), before.begin())) << "the tile set is back";
}

}  // namespace
}  // namespace vellum::menu
