/*
 * Follows the spoils of a won battle from the kill to the party. Death checks put an enemy's gold,
 * experience and drops into pools, pay_rewards() hands gold and experience to the party and sets
 * the victory counter to 1, and reward_screen_step() then walks the report screens until the
 * counter is -1. Found items reach the inventory only during those screens. The order of kill, pay
 * and screens therefore matters, though several cases fill the pools by hand to skip the first
 * stage.
 */
#include "battle/rewards.h"

#include <gtest/gtest.h>

#include "battle/combatants.h"
#include "data/enemy_format.h"
#include "display/pages.h"
#include "display/text.h"
#include "game/gold.h"
#include "input/controls.h"
#include "inventory/inventory.h"
#include "party/party.h"
#include "support/battle_fixture.h"
#include "support/screen_text.h"

namespace vellum::battle {
namespace {

using namespace data;

// The battle fixture's heroes at level 0 (30 experience to the next), a spell for Ann at
// level 1 and two items to be found.
builder::GameSource reward_game() {
    builder::GameSource source = test::battle_game();
    source.heroes[0].spell_lists[0].name = "Magic";
    source.heroes[0].spell_lists[0].spells[2] = {1, 2};  // Hit, learned on reaching level 1
    source.items.resize(2);
    source.items[0].name = "Herb";
    source.items[1].name = "Gem";
    return source;
}

struct RewardGame : test::BattleGame {
    explicit RewardGame(int formation = 1) : test::BattleGame(reward_game()) { begin(formation); }
    // Zeroing HP is not enough: the rewards are counted in death_checks(). Calling this twice for
    // the same enemy thus asks whether it pays twice.
    void kill(int c) {
        stat(b, c, 0) = 0;
        death_checks(game, b);
    }
    int level(int slot) { return game.party.hero_stats[slot][party::kCurrent][party::kStatLevel]; }
    // Entry 0 is the experience gathered since the last level and entry 1 the amount that the next
    // level takes.
    int gathered(int slot) { return game.party.experience[slot][0]; }
    // Ticks of the screens until they end, pressing use on each; the screens seen in order.
    std::vector<int> screens(bool press) {
        std::vector<int> seen;
        // The limit of 50 ticks ends the loop if a screen never closes; the caller then sees a
        // victory value other than -1.
        for (int tick = 0; tick < 50 && b.victory > 0; ++tick) {
            if (seen.empty() || seen.back() != b.victory) seen.push_back(b.victory);
            game.controls.fill(0);
            // Pressed on odd ticks only, so that a tick with the key released lies between any two
            // presses.
            if (press && tick % 2 == 1) game.controls[input::kControlUse] = 2;
            reward_screen_step(game, b);
        }
        return seen;
    }
};

TEST(RewardPools, EachEnemyPaysOnceAndTheDropsFollowTheirChances) {
    struct Case {
        int chance, rare_chance;
        int expected_item;  // -1 nothing
    };
    // The rare drop counts only when the common one fails: with both chances at 100 just item 0 is
    // found, and with 0 and 100 it is item 1.
    const Case cases[] = {{100, 100, 0}, {0, 100, 1}, {0, 0, -1}, {100, 0, 0}};
    for (const Case& c : cases) {
        RewardGame t;
        for (int e : {4, 5}) {
            enemy_word(t.b, e, kEnemyGold) = 7;
            enemy_word(t.b, e, kEnemyExperience) = 11;
            enemy_word(t.b, e, kEnemyDropItem) = 0;
            enemy_word(t.b, e, kEnemyDropChance) = c.chance;
            enemy_word(t.b, e, kEnemyRareDropItem) = 1;
            enemy_word(t.b, e, kEnemyRareDropChance) = c.rare_chance;
        }
        t.kill(4);
        t.kill(4);
        EXPECT_EQ(t.b.gold_pool, 7) << "one enemy, counted once";
        t.kill(5);
        EXPECT_EQ(t.b.gold_pool, 14);
        EXPECT_EQ(t.b.experience_pool, 22);
        const auto& first = t.b.found_items[0];
        if (c.expected_item < 0) {
            EXPECT_EQ(first.count, 0) << c.chance << " " << c.rare_chance;
        } else {
            EXPECT_EQ(first.item, c.expected_item) << c.chance << " " << c.rare_chance;
            // Both enemies drop the same item, which raises the count of the first entry and
            // leaves the second unused.
            EXPECT_EQ(first.count, 2) << "the same item twice is one entry";
        }
        EXPECT_EQ(t.b.found_items[1].count, 0);
    }
}

TEST(RewardPools, FoundItemsFillInOrderLoseTheOverflowAndRefuseBadIds) {
    BattleState b;
    // Uses up all the entries with different items. Item 3 can still be added afterwards, because
    // it raises the count of an entry it already has.
    for (int item = 0; item < kFoundItems; ++item) add_found_item(b, item);
    add_found_item(b, 3);
    add_found_item(b, 40);  // no room: lost
    add_found_item(b, -1);
    add_found_item(b, 255);
    EXPECT_EQ(b.found_items[3].count, 2);
    EXPECT_EQ(b.found_items[16].item, 16);
    for (const auto& found : b.found_items) EXPECT_NE(found.item, 40);
}

TEST(Payment, ExperienceIsSharedByTheLivingAndPaysLevelsAtTheirThresholds) {
    struct Case {
        std::int64_t pool;
        bool bo_dead;
        int ann_level, ann_rest, bo_level;
    };
    // With both heroes alive 60 gives 30 each, exactly the first threshold, so both reach level 1
    // with nothing left. 58 gives 29 each, one short. With Bo dead Ann gets the whole pool, and
    // 126 leaves 1 beyond the 125 that three levels take.
    const Case table[] = {
        {60, false, 1, 0, 1},
        {58, false, 0, 29, 0},
        {125, true, 3, 0, 0},  // 30 + 41 + 54: three levels at once, the dead get nothing
        {126, true, 3, 1, 0},
    };
    for (const Case& c : table) {
        RewardGame t;
        t.b.experience_pool = c.pool;
        if (c.bo_dead) stat(t.b, 1, 0) = 0;
        pay_rewards(t.game, t.b);
        EXPECT_EQ(t.level(0), c.ann_level) << c.pool;
        EXPECT_EQ(t.gathered(0), c.ann_rest) << c.pool;
        EXPECT_EQ(t.level(1), c.bo_level) << c.pool;
        // The amount needed is set again for the level reached, not for the one before.
        EXPECT_EQ(t.game.party.experience[0][1], party::experience_to_next(c.ann_level));
        if (c.bo_dead) {
            EXPECT_EQ(t.gathered(1), 0);
        }
        // 1 is the first report screen, so paying also starts the screens.
        EXPECT_EQ(t.b.victory, 1);
    }
}

TEST(Payment, GoldAboveThePoolsCapIsKeptAndALevelUpTeachesItsSpell) {
    RewardGame t;
    t.game.party.gold = 1500000000;
    t.b.gold_pool = 9;
    t.b.experience_pool = 60;
    // Lowered so that the refill on reaching level 1 can be seen; at full HP the check below would
    // prove nothing.
    stat(t.b, 0, 0) = 5;
    pay_rewards(t.game, t.b);
    EXPECT_EQ(t.game.party.gold, 1500000009) << "not cut to a billion";
    EXPECT_EQ(t.game.party.spell_lists[0][0][2], 1);
    EXPECT_EQ(read_bit(t.b.learned_spells, 0, 2), 1);
    EXPECT_EQ(stat(t.b, 0, 0), stat(t.b, 0, 0, 1)) << "the level-up refills the battle's HP";

    // One below the limit with 5 to come: the total stops at the limit and the other 4 are lost.
    t.game.party.gold = game::kMostGold - 1;
    t.b.gold_pool = 5;
    pay_rewards(t.game, t.b);
    EXPECT_EQ(t.game.party.gold, game::kMostGold);
}

TEST(RewardScreens, TheyReportLevelsSpellsAndItemsAndPutTheItemsInTheBag) {
    RewardGame t;
    t.b.gold_pool = 3;
    t.b.experience_pool = 60;
    add_found_item(t.b, 1);
    add_found_item(t.b, 1);
    pay_rewards(t.game, t.b);
    struct Line {
        std::string text;
        int y;
    };
    // One entry for each screen, in the order they appear. The pool of 60 is reported as the 30
    // each hero gets, and the two single gems as one line.
    const std::vector<Line> expected[] = {
        {{"Found 3 Gold!", 16}, {"Gained 30 Exp!", 28}},
        {{"Level up for Ann", 12}, {"Level up for Bo", 22}},
        {{"Ann learned Hit", 22}},
        {{"Found 2 Gem", 22}},
    };
    auto& video = t.game.display.video;
    for (const auto& lines : expected) {
        // The first step of each round, with no key down, draws the screen to be read. Only then
        // is the key pressed, in a second step that moves on, so the text is checked before it
        // goes.
        t.game.controls.fill(0);
        reward_screen_step(t.game, t.b);
        const auto page = display::page_pixels(video, video.draw_page);
        for (const Line& line : lines) {
            EXPECT_TRUE(test::shows_text(page, line.text, display::center_text_x(line.text, 160),
                                         line.y, 15))
                << line.text;
        }
        t.game.controls[input::kControlMenu] = 2;
        reward_screen_step(t.game, t.b);
    }
    t.game.controls.fill(0);
    reward_screen_step(t.game, t.b);
    EXPECT_EQ(t.b.victory, -1) << "no more items";
    // An entry packs the count times 256 plus the item id plus one: two of item 1 give 2 * 256 +
    // 2.
    EXPECT_EQ(inventory::entry(t.game.inventory, 0), 2 * 256 + 2) << "two gems";
}

TEST(RewardScreens, NothingToReportPassesWithoutAKey) {
    RewardGame t;
    pay_rewards(t.game, t.b);
    // No key is pressed, yet all four screens are passed in turn: a screen with nothing to show
    // does not wait.
    EXPECT_EQ(t.screens(false), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(t.b.victory, -1);
}

TEST(RewardScreens, AWonBattleEndsWithResultOneAfterThem) {
    RewardGame t(0);
    enemy_word(t.b, 4, kEnemyGold) = 5;
    t.kill(4);
    // Runs the whole battle step rather than the reward screens alone, so the move from the last
    // death to the payment is covered too. The limit of 200 keeps a battle that never ends from
    // hanging the run.
    for (int i = 0; i < 200 && !t.b.ended; ++i) {
        t.game.controls.fill(0);
        if (i % 2 == 1) t.game.controls[input::kControlUse] = 2;
        t.steps(1);
    }
    EXPECT_TRUE(t.b.ended);
    EXPECT_EQ(t.b.result, 1);
    EXPECT_EQ(t.game.party.gold, 5);
}

}  // namespace
}  // namespace vellum::battle
