#include "inventory/item_use.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/attack_format.h"
#include "data/bits.h"
#include "game/game.h"
#include "inventory/inventory.h"
#include "support/loaded_game.h"
#include "support/quiet_platform.h"

namespace vellum::inventory {
namespace {

using party::kCurrent;
using party::kMaximum;

// A party without files: heroes with the stats a case gives, attacks made word by word.
struct Heroes {
    test::QuietPlatform platform;
    game::Game game{platform};

    // Every stat of the slot at (current, maximum), HP as given.
    void hero(int slot, int hp, int max_hp, int other = 10) {
        auto& p = game.party;
        p.hero_ids[static_cast<std::size_t>(slot)] = slot + 1;
        auto& stats = p.hero_stats[static_cast<std::size_t>(slot)];
        for (int s = 0; s < party::kStatCount; ++s) stats[kCurrent][s] = stats[kMaximum][s] = other;
        stats[kCurrent][party::kStatHp] = hp;
        stats[kMaximum][party::kStatHp] = max_hp;
    }
    std::int32_t current(int slot, int stat) const {
        return game.party.hero_stats[static_cast<std::size_t>(slot)][kCurrent][stat];
    }
    std::int32_t maximum(int slot, int stat) const {
        return game.party.hero_stats[static_cast<std::size_t>(slot)][kMaximum][stat];
    }
};

// Words of the attack by number, and its bits; no variation unless a case wants it.
data::WordBuffer attack(std::map<int, std::int32_t> words, std::vector<int> bits,
                        bool vary = false) {
    data::WordBuffer a(data::kAttackWords, 0);
    for (const auto& [w, v] : words) a[static_cast<std::size_t>(w)] = v;
    for (int b : bits) data::set_bit(a, data::kAttackBitsFirst, b, 1);
    if (!vary) data::set_bit(a, data::kAttackBitsFirst, data::kBitNoVariation, 1);
    return a;
}

using data::AttackWord;
constexpr int kFormula = data::kAttackDamageFormula;
constexpr int kBase = data::kAttackBaseStat;
constexpr int kExtra = data::kAttackExtraDamage;
constexpr int kStat = data::kAttackTargetStat;

TEST(ApplyAttackOutsideBattle, DamageHealingAndTheirLimits) {
    // The user is the item: the mean of slots 0 and 1, whose attack (stat 2) is 10 and 30 and
    // defense (stat 4) 10 and 10.
    const struct {
        const char* what;
        std::map<int, std::int32_t> words;
        std::vector<int> bits;
        int shared_by;
        int target_hp_after;
    } cases[] = {
        // base 20 x 1.0 - defence 10 x 0.5 = 15 off 100
        {"a normal blow", {}, {}, 0, 85},
        {"weak: 20 x 0.8 - 10 x 0.1", {{kFormula, 1}}, {}, 0, 85},
        {"strong: 20 x 1.3 - 10", {{kFormula, 2}}, {}, 0, 84},
        {"extra 50 percent", {{kExtra, 50}}, {}, 0, 78},  // 15 + 7.5 rounds to 22
        {"a cure heals", {{kBase, 5}, {kFormula, 3}}, {data::kBitCures}, 0, 200},
        {"a cure stops at the maximum",
         {{kBase, 5}, {kFormula, 3}, {kExtra, 100}},
         {data::kBitCures},
         0,
         250},
        {"shared by three: a quarter",
         {{kBase, 5}, {kFormula, 3}},
         {data::kBitCures, data::kBitDivided},
         3,
         125},
        {"at least 1", {{kBase, 5}, {kFormula, 3}, {kExtra, -100}}, {}, 0, 99},
        {"0 allowed", {{kBase, 5}, {kFormula, 3}, {kExtra, -100}}, {data::kBitAllowsZero}, 0, 100},
        {"never below 0", {{kBase, 5}, {kFormula, 3}, {kExtra, 900}}, {}, 0, 0},
        {"percent of maximum", {{kFormula, 5}, {kExtra, -50}}, {}, 0, 125},
        {"percent of current", {{kFormula, 6}, {kExtra, -10}}, {}, 0, 90},
        {"the stat reset to its maximum first",
         {{kBase, 5}, {kFormula, 3}},
         {data::kBitResetStat},
         0,
         150},
        {"lost HP as the base: the mean lost 150", {{kBase, 3}, {kFormula, 3}}, {}, 0, 0},
    };
    for (const auto& c : cases) {
        Heroes h;
        h.hero(0, 50, 200);
        h.hero(1, 50, 200);
        h.game.party.hero_stats[0][kCurrent][party::kStatAttack] = 10;
        h.game.party.hero_stats[1][kCurrent][party::kStatAttack] = 30;
        h.hero(5, 100, 250);  // in the reserve, so not part of the mean
        apply_attack_outside_battle(h.game, -1, 5, attack(c.words, c.bits), c.shared_by);
        EXPECT_EQ(h.current(5, party::kStatHp), c.target_hp_after) << c.what;
    }
}

TEST(ApplyAttackOutsideBattle, TargetStatsHeroUsersAndMaxima) {
    Heroes h;
    h.hero(0, 40, 100);
    h.hero(1, 60, 100);
    // HP becomes MP: 100 - 10 x 0.5 = 95 taken from MP 10, which ends at 0.
    apply_attack_outside_battle(h.game, 0, 1, attack({{kBase, 5}}, {data::kBitHpBecomesMp}), 0);
    EXPECT_EQ(h.current(1, party::kStatHp), 60);
    EXPECT_EQ(h.current(1, party::kStatMp), 0);

    // A hero user who drains gains what the target loses, up to its own maximum.
    apply_attack_outside_battle(
        h.game, 0, 1, attack({{kBase, 5}, {kFormula, 3}, {kExtra, -80}}, {data::kBitDrains}), 0);
    EXPECT_EQ(h.current(1, party::kStatHp), 40);
    EXPECT_EQ(h.current(0, party::kStatHp), 60);

    // Attack (stat 2) raised past its maximum, which follows: only for stats 2 and on.
    apply_attack_outside_battle(h.game, -1, 1,
                                attack({{kStat, 2}, {kBase, 5}, {kFormula, 3}},
                                       {data::kBitCures, data::kBitMayExceedMaximum}),
                                0);
    EXPECT_EQ(h.current(1, party::kStatAttack), 110);
    EXPECT_EQ(h.maximum(1, party::kStatAttack), 110);
    apply_attack_outside_battle(
        h.game, -1, 1,
        attack({{kBase, 5}, {kFormula, 3}}, {data::kBitCures, data::kBitMayExceedMaximum}), 0);
    EXPECT_EQ(h.current(1, party::kStatHp), 140) << "HP may pass its maximum";
    EXPECT_EQ(h.maximum(1, party::kStatHp), 100) << "but the maximum of HP stays";

    // Rows 12 and on hold the level, pictures and the default weapon: never changed.
    const auto before = h.game.party.hero_stats[1];
    for (int stat : {12, 13, 14, 15, 16, 17, -1, 40}) {
        apply_attack_outside_battle(h.game, -1, 1, attack({{kStat, stat}, {kBase, 5}}, {}), 0);
        EXPECT_EQ(h.game.party.hero_stats[1], before) << "stat " << stat;
    }
}

TEST(ApplyAttackOutsideBattle, AnItemWithNobodyActiveUsesNothingAndStillActs) {
    Heroes h;
    h.hero(5, 30, 100);  // in the reserve only
    // The mean of nobody is zero: base 0, defence 0, so the least damage, 1.
    apply_attack_outside_battle(h.game, -1, 5, attack({}, {}), 0);
    EXPECT_EQ(h.current(5, party::kStatHp), 29);
    // Random bases stay in range with variation on.
    for (int i = 0; i < 20; ++i) {
        h.hero(2, 999, 999);
        apply_attack_outside_battle(h.game, -1, 2, attack({{kBase, 4}, {kFormula, 3}}, {}, true),
                                    0);
        EXPECT_GE(h.current(2, party::kStatHp), 999 - 1199);
        EXPECT_LE(h.current(2, party::kStatHp), 998);
    }
}

// The bag with marks: a real game, for the items' records and attacks.
struct Bag {
    std::unique_ptr<test::StartedGame> g;
    MarkTable marks{};
    game::Game& game() { return g->game; }
};

builder::GameSource bag_source() {
    builder::GameSource source;
    source.items.resize(5);
    source.items[0].name = "Rock";  // no use at all
    source.items[1].name = "Potion";
    source.items[1].use = 1;  // attack 0
    source.items[2].name = "Tome";
    source.items[2].teaches = 2;
    source.items[3].name = "Crown";
    source.items[3].consumption = 2;
    source.items[4].name = "Ash";
    source.items[4].use = 2;  // attack 1
    source.attacks.resize(2);
    source.attacks[0].target_class = data::kTargetAlliesWithDead;
    source.attacks[1].target_class = data::kTargetDeadAllies;
    return source;
}

TEST(ItemMarks, UseTeachingKeepingAndWhoMayBeTargeted) {
    test::StartedGame g(bag_source());
    for (int id = 1; id <= 5; ++id) add_item(g.game, id);
    const MarkTable marks = build_marks(g.game);
    auto m = [&](int e) { return marks[static_cast<std::size_t>(e - kFirstEntry)]; };
    EXPECT_TRUE(m(-3).usable && m(-2).usable && m(-1).usable);
    EXPECT_FALSE(m(0).usable);
    EXPECT_TRUE(m(1).usable && m(1).targets_dead && m(1).targets_living);
    EXPECT_TRUE(m(2).usable && !m(2).targets_dead && m(2).targets_living);
    EXPECT_TRUE(m(3).permanent && !m(3).usable);
    EXPECT_TRUE(m(4).usable && m(4).targets_dead && !m(4).targets_living);
    EXPECT_FALSE(m(5).usable) << "an empty slot";

    // Who a potion for the living and the dead, and an ash for the dead alone, may reach.
    auto& p = g.game.party;
    p.hero_ids[1] = 1;
    p.hero_stats[1][kCurrent][party::kStatHp] = 0;
    EXPECT_TRUE(valid_target(g.game, m(1), 0));
    EXPECT_TRUE(valid_target(g.game, m(1), 1));
    EXPECT_FALSE(valid_target(g.game, m(4), 0));
    EXPECT_TRUE(valid_target(g.game, m(4), 1));
    EXPECT_FALSE(valid_target(g.game, m(1), 2)) << "an empty slot";
}

TEST(Autosort, PacksItemsThenPutsUsableOnesFirstAndLeavesTheLastTwoSlots) {
    test::StartedGame g(bag_source());
    auto& inv = g.game.inventory;
    entry(inv, 2) = 256 + 1;      // a rock: not usable
    entry(inv, 5) = 2 * 256 + 2;  // two potions
    entry(inv, 9) = 256 + 4;      // a crown
    entry(inv, 198) = 256 + 2;    // beyond the sort
    for (int s : {2, 5, 9, 198}) rebuild_name(g.game, s);
    MarkTable marks = build_marks(g.game);
    autosort(g.game, marks);
    EXPECT_EQ(entry(inv, 0), 2 * 256 + 2);
    EXPECT_EQ(entry(inv, 1), 256 + 1);
    EXPECT_EQ(entry(inv, 2), 256 + 4);
    EXPECT_EQ(entry(inv, 3), 0);
    EXPECT_EQ(entry(inv, 198), 256 + 2);
    EXPECT_EQ(entry_name(inv, 0).substr(0, 6), "Potion");
    EXPECT_TRUE(marks[static_cast<std::size_t>(0 - kFirstEntry)].usable) << "marks move along";
    EXPECT_TRUE(marks[static_cast<std::size_t>(2 - kFirstEntry)].permanent);
}

}  // namespace
}  // namespace vellum::inventory
