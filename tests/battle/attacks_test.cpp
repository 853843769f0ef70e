/*
 * Drives strikes of the battle engine and compares the state they leave with worked-out results:
 * damage, hit chance, costs, theft, spawning, chaining and target choice. The fixture starts a
 * battle, rewrites the attack buffer and shapes attacker and target; then strike() is called and
 * HP, gold, inventory, captions or the debug log are read back. The table-driven damage and hit
 * cases build a fresh fixture per row, because a strike changes the battle it runs in. Where one
 * battle is struck more than once, what carries over between strikes is the point.
 */
#include "battle/attacks.h"

#include <algorithm>
#include <gtest/gtest.h>

#include "battle/combatants.h"
#include "data/attack_format.h"
#include "data/debug_log.h"
#include "data/enemy_format.h"
#include "inventory/inventory.h"
#include "support/battle_fixture.h"
#include "support/temp_dir.h"

namespace vellum::battle {
namespace {

using namespace data;

// Ann (combatant 0) against the rat in enemy slot 0 (combatant 4), with the attack as given.
struct Strike : test::BattleGame {
    Strike() { begin(0); }
    // Clears the whole record first, so a second call in the same battle inherits nothing from the
    // first. The aim default is written before the given words, which lets a caller override it,
    // as the hit roll cases do.
    void attack(std::initializer_list<std::pair<int, int>> words,
                const std::vector<int>& bits = {}) {
        b.attack.fill(0);
        b.attack[kAttackAimFormula] = kAimNeverMisses;
        for (const auto& [w, v] : words) b.attack[static_cast<std::size_t>(w)] = v;
        // Set for each attack, whatever bits the caller asks for, because the damage cases compare
        // exact numbers. Flags are packed 16 to a word: flag 18 would be bit 2 of the second word.
        for (int n : {kBitNoVariation})
            b.attack[static_cast<std::size_t>(kAttackBitsFirst + n / 16)] |= 1 << (n % 16);
        for (int n : bits)
            b.attack[static_cast<std::size_t>(kAttackBitsFirst + n / 16)] |= 1 << (n % 16);
        b.attacker = 0;
        b.current_attack = 0;
        // Put back to 1 on each call, so a case that needs more targets must set this after
        // attack(), not before.
        b.targets_at_build = 1;
    }
    // Writes the current value and the maximum together, so a raised HP is not left above its old
    // maximum. A case that wants the two to differ must overwrite the current value afterwards.
    void set(int c, int s, int value) { stat(b, c, s, 0) = stat(b, c, s, 1) = value; }
    // Only adds a bit; flags the combatant already has from its data stay set.
    void set_bit(int c, int bit) {
        b.bits[static_cast<std::size_t>(c)][static_cast<std::size_t>(bit / 16)] |= 1 << (bit % 16);
    }
    int hp(int c) const { return stat(b, c, 0); }
};

TEST(Damage, FormulasWithFixedStats) {
    struct Case {
        const char* what;
        int formula, base, attack, defense, magic, will, extra;
        int expected;  // HP taken from 1000
    };
    // Weak: 0.8 * 40 - 0.1 * 20 = 32 - 2 = 30. Strong: 1.3 * 40 - 20 = 32. Extra damage scales the
    // finished amount: 30 * 1.5 = 45. At least 1: 5 - 100 / 2 is negative and is raised to 1. In
    // the percent rows the extra word is the percentage itself, negative for a loss: -25 of 1000
    // takes 250.
    const Case cases[] = {
        {"normal: attack - defense / 2", kDamageNormal, kBaseAttack, 40, 20, 0, 0, 0, 30},
        {"weak: 0.8 attack - 0.1 defense", kDamageWeak, kBaseAttack, 40, 20, 0, 0, 0, 30},
        {"strong: 1.3 attack - defense", kDamageStrong, kBaseAttack, 40, 20, 0, 0, 0, 32},
        {"ignores defense", kDamageIgnoresDefense, kBaseAttack, 40, 20, 0, 0, 0, 40},
        {"magic against will", kDamageNormal, kBaseMagic, 40, 20, 50, 30, 0, 35},
        {"the value 100", kDamageIgnoresDefense, kBaseHundred, 0, 0, 0, 0, 0, 100},
        {"extra damage in percent", kDamageNormal, kBaseAttack, 40, 20, 0, 0, 50, 45},
        {"halves round to even", kDamageNormal, kBaseAttack, 41, 20, 0, 0, 50,
         47},  // 31 * 1.5 = 46.5
        {"at least 1", kDamageNormal, kBaseAttack, 5, 100, 0, 0, 0, 1},
        {"percent of maximum: -50 leaves half", kDamagePercentOfMaximum, kBaseAttack, 0, 0, 0, 0,
         -50, 500},
        {"percent of current: -25 takes a quarter", kDamagePercentOfCurrent, kBaseAttack, 0, 0, 0,
         0, -25, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Strike s;
        s.attack({{kAttackDamageFormula, c.formula},
                  {kAttackBaseStat, c.base},
                  {kAttackExtraDamage, c.extra}});
        // Attack and magic go on the attacker, defense and will on the target. In the magic row
        // defense is 20 and will 30, so the result tells which was used: 50 - 30 / 2 = 35, where
        // defense would have given 40.
        s.set(0, party::kStatAttack, c.attack);
        s.set(0, party::kStatMagic, c.magic);
        s.set(4, party::kStatDefense, c.defense);
        s.set(4, party::kStatWill, c.will);
        // Stat 0 is HP. Current and maximum are both 1000 here, so both percent formulas work from
        // the same base.
        s.set(4, 0, 1000);
        EXPECT_TRUE(strike(s.game, s.b, 4));
        EXPECT_EQ(1000 - s.hp(4), c.expected);
    }
}

TEST(Damage, ElementsCuresCapsAndFailures) {
    struct Case {
        const char* what;
        std::vector<int> target_bits;
        std::vector<int> attack_bits;
        int cap;
        int expected;  // HP change, + for a heal
        bool hit;
    };
    // Elements and types are runs of consecutive bits, so an offset from the first constant picks
    // the member: weak-first + 1 is a weakness to the element after this one, which leaves the
    // strike at a plain 100.
    const int fire = kBitElementFirst;
    // The base is a fixed 100 with defense ignored, so each expected value is the multiplier
    // itself: 2 gives 200, 0.12 gives 12, both together 24, and the type bonus 1.8 gives 180.
    const Case cases[] = {
        {"plain", {}, {}, 0, -100, true},
        {"weak to it: doubled", {kBitWeakFirst}, {fire}, 0, -200, true},
        {"strong against it: x 0.12", {kBitStrongFirst}, {fire}, 0, -12, true},
        {"weak and strong: x 2 x 0.12", {kBitWeakFirst, kBitStrongFirst}, {fire}, 0, -24, true},
        {"absorbs it: heals", {kBitAbsorbsFirst}, {fire}, 0, 100, true},
        {"another element changes nothing", {kBitWeakFirst + 1}, {fire}, 0, -100, true},
        {"cures heal", {}, {kBitCures}, 0, 100, true},
        {"harmed by cures", {kBitHarmedByCures}, {kBitCures}, 0, -100, true},
        {"x 1.8 against its type", {kBitTypeFirst + 2}, {kBitTypeBonusFirst + 2}, 0, -180, true},
        {"the damage cap", {}, {}, 40, -40, true},
        {"fails against the strong",
         {kBitStrongFirst + 3},
         {kBitFailsStrongFirst + 3},
         0,
         0,
         false},
        {"fails against its type", {kBitTypeFirst}, {kBitFailsTypeFirst}, 0, 0, false},
        {"shown but not applied", {}, {kBitShowOnly}, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Strike s;
        s.attack({{kAttackDamageFormula, kDamageIgnoresDefense}, {kAttackBaseStat, kBaseHundred}},
                 c.attack_bits);
        for (int bit : c.target_bits) s.set_bit(4, bit);
        // A cap of 0 means no limit: the doubled row still takes 200 with it. A cap of 40 cuts the
        // 100 to 40.
        s.game.general_data[kGenDamageCap] = c.cap;
        s.set(4, 0, 1000);
        // Lowers only the current HP, so it must follow the line above, which sets both. Half of
        // the maximum leaves room for a heal of 100 and for the largest loss, 200, without
        // reaching either end.
        stat(s.b, 4, 0) = 500;
        // The return value reports a hit, not a change in HP: the attack that is shown but not
        // applied returns true with HP untouched.
        EXPECT_EQ(strike(s.game, s.b, 4), c.hit);
        EXPECT_EQ(s.hp(4) - 500, c.expected);
    }
}

TEST(Damage, TheTargetStatAndTheDefenseStatFromTheFileAreChecked) {
    Strike s;
    // Both stat numbers lie outside the range of stats. The formula ignores defense, so the full
    // 100 lands on HP and 1000 becomes 900.
    s.attack({{kAttackDamageFormula, kDamageIgnoresDefense},
              {kAttackBaseStat, kBaseHundred},
              {kAttackTargetStat, 40},
              {kAttackDefenseStat, 900}});
    s.set(4, 0, 1000);
    EXPECT_TRUE(strike(s.game, s.b, 4));
    EXPECT_EQ(s.hp(4), 900) << "an unknown target stat falls back to HP";

    // The defense stat is stored plus one, while the target stat is stored as it is. The 0 that
    // attack() leaves in other cases therefore means the usual choice, defense or, for magic,
    // will. Here speed defends: 100 - 60 / 2 = 70, and 500 - 70 = 430.
    s.attack({{kAttackDamageFormula, kDamageNormal},
              {kAttackBaseStat, kBaseHundred},
              {kAttackTargetStat, party::kStatMp},
              {kAttackDefenseStat, party::kStatSpeed + 1}});
    s.set(4, party::kStatMp, 500);
    s.set(4, party::kStatSpeed, 60);
    EXPECT_TRUE(strike(s.game, s.b, 4));
    EXPECT_EQ(stat(s.b, 4, party::kStatMp), 430) << "100 - 60 / 2 off MP";
}

TEST(Damage, DividedDamageSharesAmongTargetsThoughAllButOneDied) {
    Strike s;
    s.attack({{kAttackDamageFormula, kDamageIgnoresDefense}, {kAttackBaseStat, kBaseHundred}},
             {kBitDivided});
    // The divisor is the targets at build less the deaths since, but at least 1. With 9 deaths
    // against 4 targets the full 100 is dealt; with 2 deaths the divisor is 2 and the second
    // strike takes 50.
    s.b.targets_at_build = 4;
    s.b.deaths_since_build = 9;
    s.set(4, 0, 1000);
    strike(s.game, s.b, 4);
    EXPECT_EQ(s.hp(4), 900);
    s.b.deaths_since_build = 2;
    strike(s.game, s.b, 4);
    EXPECT_EQ(s.hp(4), 850);
}

TEST(HitRoll, AimFormulasAgainstDodgeWithTheGeneratorSeeded) {
    struct Case {
        const char* what;
        int aim, accuracy, dodge;
        int least, most;  // hits of 1000
    };
    // In the normal row aim runs from 25 to 175 and dodge from 6 to 44, so a miss needs both rolls
    // in the small overlap from 25 to 44. In the bad row both sides have the same range, hence
    // about half. The magic row sets accuracy and dodge to 0 because it uses neither: 50 * 1.25
    // against a will of 0.
    const Case cases[] = {
        {"normal: 100 +- 75 against 25 +- 19", kAimNormal, 100, 100, 950, 995},
        {"never misses", kAimNeverMisses, 1, 1000, 1000, 1000},
        {"bad: dodge counts whole", kAimBad, 100, 100, 400, 600},
        {"magic against will, x 1.25", kAimMagic, 0, 0, 1000, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Strike s;
        // A fixed seed makes the count of hits repeatable, so the bounds cannot fail by chance
        // from one run to the next.
        s.game.random.seed(7);
        s.attack({{kAttackDamageFormula, kDamageIgnoresDefense},
                  {kAttackBaseStat, kBaseHundred},
                  {kAttackAimFormula, c.aim}});
        s.set(0, party::kStatAccuracy, c.accuracy);
        s.set(4, party::kStatDodge, c.dodge);
        s.set(0, party::kStatMagic, 50);
        s.set(4, party::kStatWill, 0);
        int hits = 0;
        for (int i = 0; i < 1000; ++i) {
            // Refilled before each strike; otherwise a thousand strikes of 100 would kill the
            // target long before the count is done.
            s.set(4, 0, 30000);
            hits += strike(s.game, s.b, 4) ? 1 : 0;
        }
        EXPECT_GE(hits, c.least);
        EXPECT_LE(hits, c.most);
    }
}

TEST(Costs, FocusNeverDividesByZeroNorGivesMpBack) {
    struct Case {
        int cost, focus;
        std::int64_t expected;
    };
    // Focus is a percentage taken off the cost: 10 at 50 leaves 5. 7 at 30 leaves 4.9, which must
    // come out as 5 and not be cut to 4. Focus above 100 counts as 100 and below 0 as 0, and a
    // negative cost becomes 0 rather than a refund.
    const Case cases[] = {{10, 0, 10},  {10, 50, 5}, {10, 100, 0}, {10, 250, 0},
                          {10, -5, 10}, {7, 30, 5},  {-4, 0, 0},   {-4, 50, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(spend_focus_cost(c.cost, c.focus), c.expected)
            << c.cost << " at focus " << c.focus;
    }
}

TEST(Costs, MpOnceHpAndMoneyEveryStrike) {
    Strike s;
    // The HP and money costs vary from strike to strike, so they are checked by range. A cost of 4
    // takes 2 to 5, which leaves 90 to 96 HP after two strikes. A cost of -10 is a gain of 5 to
    // 14, which leaves 110 to 128 gold.
    s.attack({{kAttackDamageFormula, kDamageNone},
              {kAttackMpCost, 6},
              {kAttackHpCost, 4},
              {kAttackMoneyCost, -10}});
    s.set(0, party::kStatMp, 20);
    s.set(0, 0, 100);
    s.game.party.gold = 100;
    strike(s.game, s.b, 4);
    strike(s.game, s.b, 4);
    // Two payments would have left 20 - 12 = 8.
    EXPECT_EQ(stat(s.b, 0, party::kStatMp), 14) << "the MP cost is paid at the first strike only";
    EXPECT_LE(s.hp(0), 100 - 2 * 2);
    EXPECT_GE(s.hp(0), 100 - 2 * 5);
    EXPECT_GE(s.game.party.gold, 100 + 2 * 5);
    EXPECT_LE(s.game.party.gold, 100 + 2 * 14);
    const std::string& shown = s.b.numbers[0].text;
    EXPECT_EQ(shown.front(), '+');
    EXPECT_EQ(shown.back(), '$');
}

TEST(Theft, AnEnemyWithOneThingToStealGivesItOnce) {
    Strike s;
    s.attack({{kAttackDamageFormula, kDamageNone}}, {kBitSteals});
    enemy_word(s.b, 4, kEnemyStealAvailability) = 0;
    enemy_word(s.b, 4, kEnemyStealItem) = 3;
    enemy_word(s.b, 4, kEnemyStealChance) = 100;
    strike(s.game, s.b, 4);
    // The inventory stores item ids plus one, so stolen item 3 reads back as 4.
    EXPECT_EQ(inventory::slot_item_id(inventory::entry(s.game.inventory, 0)), 4);
    EXPECT_EQ(s.b.caption.text.substr(0, 5), "Stole");
    strike(s.game, s.b, 4);
    EXPECT_EQ(s.b.caption.text, "Has Nothing");
    EXPECT_EQ(inventory::slot_count(inventory::entry(s.game.inventory, 0)), 1);
}

TEST(Spawning, HitsSpawnIntoTheLowestFreeSlotsAndUnknownEnemiesLeaveThemEmpty) {
    Strike s;
    s.attack({{kAttackDamageFormula, kDamageNone}});
    enemy_word(s.b, 4, kEnemySpawnOnPlainHit) = 1;
    enemy_word(s.b, 4, kEnemySpawnCount) = 2;
    strike(s.game, s.b, 4);
    EXPECT_TRUE(visible(s.b, 5));
    EXPECT_TRUE(visible(s.b, 6));
    EXPECT_FALSE(visible(s.b, 7));
    EXPECT_EQ(s.b.names[5], "Rat");

    // An id past the enemy file, with the previous rat's record still in the slot's buffer.
    enemy_word(s.b, 4, kEnemySpawnOnPlainHit) = 40;
    enemy_word(s.b, 4, kEnemySpawnCount) = 1;
    strike(s.game, s.b, 4);
    EXPECT_FALSE(visible(s.b, 7));
    // The argument is the enemy slot, not the combatant: combatant 7 is slot 3, because enemies
    // start at combatant 4. The 0 shows that the failed spawn left the slot marked empty.
    EXPECT_EQ(s.b.formation[static_cast<std::size_t>(formation_slot_word(3, kSlotEnemy))], 0);

    // A wild count from the file tries no more often than there are slots.
    const auto log = std::filesystem::current_path() / kDebugLogName;
    // Removed first, so that the lines counted below come from this strike alone. Their number
    // bounds how often the spawn was tried.
    std::filesystem::remove(log);
    enemy_word(s.b, 4, kEnemySpawnOnPlainHit) = 40;
    enemy_word(s.b, 4, kEnemySpawnCount) = 30000;
    strike(s.game, s.b, 4);
    const std::string lines = test::read_file(log);
    EXPECT_LE(std::count(lines.begin(), lines.end(), '\n'), kEnemies);
}

TEST(Chains, AnAttackThatChainsToItselfAtOnceStopsAfterTheCap) {
    Strike s;
    // The chain word holds the attack number plus one, so 1 names attack 0, the attack already in
    // progress.
    s.attack({{kAttackChain, 1}, {kAttackChainChance, 100}});
    int chained = 0;
    for (int i = 0; i < 100 && s.b.current_attack >= 0; ++i) {
        // Set to 1 so that a chain can be told apart: chain_attack() puts the phase back to 0 when
        // it starts the next attack. A phase still at 1 means that the chain was refused. The
        // limit of 100 ends the loop even if no cap holds.
        s.b.animation_phase = 1;
        chain_attack(s.game, s.b);
        if (s.b.animation_phase == 0)
            ++chained;
        else
            break;
    }
    EXPECT_GT(chained, 0);
    EXPECT_LT(chained, 100);
    EXPECT_NE(test::read_file(std::filesystem::current_path() / kDebugLogName)
                  .find("chains to attack 0 at once"),
              std::string::npos);
}

TEST(Targets, AutomaticChoiceFindsOnlyTheStandingAndAllowed) {
    Strike s;
    s.begin(1);
    WordBuffer attack(kAttackRecordWords, 0);
    attack[kAttackTargetClass] = kTargetOpponents;
    choose_all_targets(s.game, s.b, 0, attack);
    EXPECT_EQ(target_list(s.b, 0)[0], 4);
    EXPECT_EQ(target_list(s.b, 0)[1], 5);
    // The list is closed by -1, so a reader must stop there.
    EXPECT_EQ(target_list(s.b, 0)[2], -1);
    stat(s.b, 4, 0) = 0;
    // The bit bars only enemies from choosing this combatant. A hero may still do so, which leaves
    // 5 as the one valid choice once 4 is down.
    s.set_bit(5, kBitUntargetableByEnemies);
    // Repeated, since a single pick could land on 5 by luck.
    for (int i = 0; i < 20; ++i) {
        choose_one_target(s.game, s.b, 0, attack);
        EXPECT_EQ(target_list(s.b, 0)[0], 5);
    }
    // The class is read from the side of the attacker, so for combatant 4 allies are the enemies.
    // It is itself at 0 HP and 5 is barred to enemies, so the list is empty and begins with -1.
    attack[kAttackTargetClass] = kTargetAllies;
    choose_all_targets(s.game, s.b, 4, attack);
    EXPECT_EQ(target_list(s.b, 4)[0], -1) << "the only other enemy may not be chosen by enemies";
}

}  // namespace
}  // namespace vellum::battle
