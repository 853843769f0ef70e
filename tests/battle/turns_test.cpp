/*
 * Checks how a battle advances from tick to tick: meters that make combatants ready, status
 * effects, fleeing, the enemy's choice of attack, the end of the battle and the order of hero
 * menus. The cases set meters, flags and counters in the battle state by hand, call the one step
 * under study and read the state back. Few of them run the full battle step, so a counter that
 * this step would normally move has to be moved by the case itself.
 */
#include "battle/turns.h"

#include <gtest/gtest.h>

#include "battle/ai.h"
#include "battle/combatants.h"
#include "data/enemy_format.h"
#include "input/controls.h"
#include "support/battle_fixture.h"

namespace vellum::battle {
namespace {

using namespace data;

TEST(Meters, FillBySpeedSoTheFastestIsReadyFirst) {
    test::BattleGame t;
    t.begin(0);
    // Emptied so that speed alone decides the order, not the meters' starting values.
    t.b.ready_meter.fill(0);
    std::vector<int> order;
    for (int tick = 0; tick < 300 && order.size() < 3; ++tick) {
        meter_step(t.game, t.b);
        for (int c : {0, 1, 4}) {
            // Each combatant is noted the first time it is seen ready, since the flag stays up on
            // later ticks. At speeds 20, 10 and 5 the order is hero 0, enemy 4, hero 1.
            if (t.b.ready[static_cast<std::size_t>(c)] &&
                std::find(order.begin(), order.end(), c) == order.end()) {
                order.push_back(c);
            }
        }
    }
    EXPECT_EQ(order, (std::vector<int>{0, 4, 1})) << "speeds 20, 10 and 5";
}

TEST(Meters, AStunnedCombatantsMeterStandsStill) {
    test::BattleGame t;
    t.begin(0);
    t.b.ready_meter.fill(0);
    // A status is stored as its distance below the full value, so this is a stun of 3.
    stat(t.b, 0, kStatStun) = kStatusFull - 3;
    for (int tick = 0; tick < 10; ++tick) meter_step(t.game, t.b);
    EXPECT_EQ(t.b.ready_meter[0], 0);
    // The other hero shows that the meters did run: speed 5 over 10 ticks gives 50.
    EXPECT_EQ(t.b.ready_meter[1], 50);
}

TEST(Meters, PoisonStrikesWhenItsCounterComesRound) {
    test::BattleGame t;
    t.begin(0);
    t.b.ready.fill(true);  // no meters in the way
    stat(t.b, 0, kStatPoison) = kStatusFull - 100;
    t.b.status_counters[0][0] = 0;
    // 74 ticks bring the counter to 1480, just under the 1500 at which poison strikes; the next
    // tick reaches it. Poison of 100 then takes 80 to 119 HP, so it is checked by range.
    for (int tick = 0; tick < 74; ++tick) meter_step(t.game, t.b);
    EXPECT_EQ(stat(t.b, 0, 0), 100) << "20 a tick: not yet at 1500";
    meter_step(t.game, t.b);
    EXPECT_GE(stat(t.b, 0, 0), 100 - 119);
    EXPECT_LE(stat(t.b, 0, 0), 100 - 80);
}

// Holding the run control: the flee count climbs each tick it reads as pressed.
void hold_run(test::BattleGame& t, int ticks) {
    for (int i = 0; i < ticks && t.b.escaping == 0; ++i) {
        t.game.controls[input::kControlMenu] = 2;
        t.game.controls[input::kControlRun] = 2;
        // flee_step() acts on this count but is called alone here, so the helper raises it before
        // each call. It stops early once the escape has begun.
        ++t.b.flee_count;
        flee_step(t.game, t.b);
    }
}

TEST(Fleeing, HoldingRunGetsThePartyAwayUnlessAnEnemyForbidsIt) {
    test::BattleGame t;
    t.begin(0);
    t.game.random.seed(3);
    hold_run(t, 2000);
    EXPECT_EQ(t.b.escaping, 1);

    test::BattleGame boss;
    boss.begin(0);
    // Flags are packed 16 to a word, so the quotient picks the word and the remainder the bit. One
    // enemy with this flag is enough to hold the party for as many ticks as the first battle was
    // given.
    boss.b.bits[4][kBitNoRunning / 16] |= 1 << (kBitNoRunning % 16);
    hold_run(boss, 2000);
    EXPECT_EQ(boss.b.escaping, 0);
    EXPECT_EQ(boss.b.message, "CANNOT RUN!");
}

TEST(Fleeing, LettingGoOfRunStartsTheCountAgain) {
    test::BattleGame t;
    t.begin(0);
    t.b.flee_count = 3;
    // With run released the step must clear the 3 already gathered, so that separate short presses
    // do not add up to an escape.
    t.game.controls[input::kControlRun] = 0;
    flee_step(t.game, t.b);
    EXPECT_EQ(t.b.flee_count, 0);
}

TEST(EnemyChoice, TheSetFollowsThePlight) {
    struct Case {
        const char* what;
        bool normal, desperate, alone;  // which sets hold an attack
        int hp;                         // of 30
        bool two_enemies;
        int expected;
    };
    // A fifth of 30 is 6, so 5 HP counts as desperate and 30 does not. Being alone is considered
    // first, then being desperate, and a set without attacks is passed over for the next: alone at
    // 5 HP with the alone set empty gives the desperate set, and with that empty too the normal
    // one.
    const Case cases[] = {
        {"healthy: normal", true, true, true, 30, true, kSetNormal},
        {"below a fifth: desperate", true, true, true, 5, true, kSetDesperate},
        {"desperate but that set is empty", true, false, true, 5, true, kSetNormal},
        {"alone: the alone set", true, true, true, 30, false, kSetAlone},
        {"alone and desperate, alone set empty", true, true, false, 5, false, kSetDesperate},
        {"alone with only a normal set", true, false, false, 5, false, kSetNormal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::BattleGame t;
        t.begin(c.two_enemies ? 1 : 0);
        const bool sets[3] = {c.normal, c.desperate, c.alone};
        // The attack goes into place 2 of a set, not the first, so a set counts as filled wherever
        // its attack stands. The line below clears the first place of the normal set, which the
        // battle data had filled.
        for (int s = 0; s < 3; ++s) enemy_word(t.b, 4, enemy_attack_word(s, 2)) = sets[s] ? 1 : 0;
        enemy_word(t.b, 4, enemy_attack_word(0, 0)) = 0;
        stat(t.b, 4, 0) = c.hp;
        EXPECT_EQ(attack_set_for(t.b, 4), c.expected);
    }
}

TEST(EnemyChoice, WithNoAttackAnEnemyStaysReadyUnlessItLosesTheTurn) {
    for (const bool loses : {false, true}) {
        test::BattleGame t;
        t.begin(0);
        enemy_word(t.b, 4, enemy_attack_word(0, 0)) = 0;
        // Without this flag an enemy that has nothing to use keeps its readiness and can be asked
        // again. With it the turn is spent. In both cases nothing is queued and the current turn
        // is given up.
        if (loses) t.b.bits[4][kBitLosesTurnWhenPoor / 16] |= 1 << (kBitLosesTurnWhenPoor % 16);
        t.b.ready[4] = true;
        t.b.enemy_turn = 4;
        enemy_turn(t.game, t.b);
        EXPECT_EQ(t.b.queued_attack[4], 0);
        EXPECT_EQ(t.b.enemy_turn, -1);
        EXPECT_EQ(t.b.ready[4], !loses) << loses;
    }
}

TEST(EnemyChoice, AnEnemyQueuesFromItsSetAndAimsAtAHero) {
    test::BattleGame t;
    t.begin(0);
    t.b.ready[4] = true;
    t.b.enemy_turn = 4;
    enemy_turn(t.game, t.b);
    EXPECT_EQ(t.b.queued_attack[4], 1);
    EXPECT_FALSE(t.b.ready[4]);
    EXPECT_TRUE(is_hero(target_list(t.b, 4)[0]));
}

TEST(EnemyChoice, ALoneEnemyCallsForHelpIntoTheLowestFreeSlots) {
    test::BattleGame t;
    // Formation 0 has a single enemy, which is what makes it count as alone; the two it calls take
    // combatants 5 and 6.
    t.begin(0);
    enemy_word(t.b, 4, kEnemySpawnWhenAlone) = 1;
    enemy_word(t.b, 4, kEnemySpawnCount) = 2;
    t.b.enemy_turn = 4;
    enemy_turn(t.game, t.b);
    EXPECT_TRUE(visible(t.b, 5));
    EXPECT_TRUE(visible(t.b, 6));
    EXPECT_FALSE(visible(t.b, 7));
}

TEST(EndCheck, AnEnemysRewardsCountOnceHoweverLongItDies) {
    test::BattleGame t;
    t.begin(1);
    enemy_word(t.b, 4, kEnemyGold) = 7;
    stat(t.b, 4, 0) = 0;
    // The dead enemy stays at 0 HP through all five calls, so its 7 gold would become 35 if each
    // call counted it.
    for (int i = 0; i < 5; ++i) death_checks(t.game, t.b);
    EXPECT_EQ(t.b.gold_pool, 7);
    EXPECT_EQ(t.b.battle_end, 0) << "one rat stands";
    stat(t.b, 5, 0) = 0;
    death_checks(t.game, t.b);
    EXPECT_EQ(t.b.battle_end, 1);
}

}  // namespace
}  // namespace vellum::battle

namespace vellum::battle {
namespace {

TEST(HeroMenus, CancellingOffersTheNextReadyHeroFirst) {
    test::BattleGame t;
    t.begin(0);
    // Both heroes are ready, so the result depends on where the search resumes and not on who is
    // able to act.
    t.b.ready[0] = t.b.ready[1] = true;
    t.b.hero_menu = 0;
    t.b.next_hero = 0;
    t.game.controls[input::kControlMenu] = 2;
    hero_menu_step(t.game, t.b);
    EXPECT_EQ(t.b.hero_menu, -1);
    EXPECT_TRUE(t.b.ready[0]) << "the hero stays ready";
    // The keys are released and the flee count cleared before the full step, so the cancelling
    // press is not read a second time. Hero 0 is still ready, yet the menu must open for hero 1.
    t.game.controls.fill(0);
    t.b.flee_count = 0;
    t.steps(1);
    EXPECT_EQ(t.b.hero_menu, 1);
}

}  // namespace
}  // namespace vellum::battle
