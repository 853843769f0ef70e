/*
 * Works out which bag entries can be used and on whom, sorts the bag, and applies an attack record
 * to a party member outside battle. build_marks derives a table parallel to the entries, and
 * swap_entries moves an entry, its text and its marks together so the table stays valid through
 * sorting. valid_target judges a hero against an entry's marks. apply_attack_outside_battle is
 * separate from the marks: it computes an amount from the user's stats, changes one stat of the
 * target and then brings that stat back within its limits.
 */
#include "inventory/item_use.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "data/attacks.h"
#include "data/numbers.h"
#include "game/game.h"
#include "inventory/inventory.h"
#include "party/party.h"

namespace vellum::inventory {
namespace {

using party::kCurrent;
using party::kMaximum;

// Slots from here on stay where they are when the bag is sorted.
constexpr int kSortedSlots = kMergeSlots;  // 0..197
constexpr int kUserStats = 14;             // stats 0..13 give the user's side
constexpr int kChangeableStats = party::kStatCount;

std::size_t index_of(int e) {
    return static_cast<std::size_t>(e - kFirstEntry);
}

bool holds_item(std::int32_t value) {
    return slot_item_id(value) != 0 && slot_count(value) > 0;
}

std::int64_t rounded(double v) {
    return data::round_half_even(v);
}

// The user's current and maximum values of stats 0..13.
using UserStats = std::array<std::array<std::int64_t, kUserStats>, 2>;

// Returns a copy, so later changes to the party do not reach it. A user outside the active slots
// stands for an item used without a hero.
UserStats user_stats(const game::Game& game, int user) {
    UserStats out{};
    const auto& party = game.party;
    if (user >= 0 && user < party::kActiveSlots) {
        const auto& stats = party.hero_stats[static_cast<std::size_t>(user)];
        for (int row = 0; row < 2; ++row) {
            for (int s = 0; s < kUserStats; ++s) out[row][s] = stats[row][s];
        }
        return out;
    }
    // An item acts with the whole active party's mean; with nobody active, with nothing.
    int count = 0;
    std::array<std::array<double, kUserStats>, 2> sum{};
    for (int slot = 0; slot < party::kActiveSlots; ++slot) {
        // Empty places count neither in the sum nor in the divisor: values 10 and 13 with two
        // places empty give 11.5, not 5.75.
        if (party.hero_ids[static_cast<std::size_t>(slot)] == 0) continue;
        ++count;
        const auto& stats = party.hero_stats[static_cast<std::size_t>(slot)];
        for (int row = 0; row < 2; ++row) {
            for (int s = 0; s < kUserStats; ++s) sum[row][s] += stats[row][s];
        }
    }
    if (count == 0) return out;
    for (int row = 0; row < 2; ++row) {
        // Rounding waits until after the division, so no fraction is lost on the way.
        for (int s = 0; s < kUserStats; ++s) out[row][s] = rounded(sum[row][s] / count);
    }
    return out;
}

std::int32_t clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

ItemMarks& marks_of(MarkTable& marks, int e) {
    return marks.at(index_of(e));
}

// A snapshot of the bag: after items are added or used up the table has to be built again. Empty
// slots keep the default marks.
MarkTable build_marks(game::Game& game) {
    MarkTable marks{};
    // The commands have no item record, so they are marked usable directly.
    for (int e = kFirstEntry; e < 0; ++e) marks[index_of(e)].usable = true;
    for (int slot = 0; slot < kSlots; ++slot) {
        const std::int32_t value = game.inventory.entries[index_of(slot)];
        if (!holds_item(value)) continue;
        const data::WordBuffer item = load_item_record(game, slot_item_id(value) - 1);
        ItemMarks& m = marks[index_of(slot)];
        // A negative use word also makes the item usable, but names no attack below, so the target
        // marks then keep their defaults.
        m.usable = item[kItemUse] != 0 || item[kItemTeachesSpell] > 0;
        m.permanent = item[kItemConsumption] == 2;
        if (item[kItemUse] > 0) {
            data::WordBuffer attack(data::kAttackWords, 0);
            // The word holds the attack number plus one, leaving 0 for no attack: a use of 5 loads
            // record 4.
            data::load_attack_record(game.game_prefix, item[kItemUse] - 1, attack);
            const std::int32_t target_class = attack[data::kAttackTargetClass];
            if (target_class == data::kTargetAlliesWithDead ||
                target_class == data::kTargetDeadAllies)
                m.targets_dead = true;
            // An attack on dead allies shuts out the living; one on allies including the dead
            // admits both.
            if (target_class == data::kTargetDeadAllies) m.targets_living = false;
        }
    }
    return marks;
}

// The texts travel with the values, so no name has to be rebuilt. Commands may be swapped as well,
// and a number out of range leaves everything as it was.
void swap_entries(game::Game& game, MarkTable& marks, int a, int b) {
    if (a < kFirstEntry || a >= kSlots || b < kFirstEntry || b >= kSlots) return;
    auto& inv = game.inventory;
    std::swap(inv.entries[index_of(a)], inv.entries[index_of(b)]);
    std::swap(inv.names[index_of(a)], inv.names[index_of(b)]);
    std::swap(marks[index_of(a)], marks[index_of(b)]);
}

// Expects marks that match the present entries. The first pass closes the gaps; the second brings
// usable items to the front, trading places within the filled stretch so that no gap reopens.
void autosort(game::Game& game, MarkTable& marks) {
    const auto& entries = game.inventory.entries;
    auto pass = [&](auto wanted) {
        for (int i = 0; i < kSortedSlots - 1; ++i) {
            if (wanted(i)) continue;
            // The nearest wanted slot is taken, so wanted entries keep their order. Those
            // displaced may not: with only C usable, A B C becomes C B A.
            for (int j = i + 1; j < kSortedSlots; ++j) {
                if (!wanted(j)) continue;
                swap_entries(game, marks, i, j);
                break;
            }
        }
    };
    // Both tests look at the live tables, so they see each swap the pass has made.
    pass([&](int slot) { return holds_item(entries[index_of(slot)]); });
    pass([&](int slot) { return marks[index_of(slot)].usable; });
}

bool valid_target(const game::Game& game, const ItemMarks& marks, int slot) {
    if (slot < 0 || slot >= party::kActiveSlots) return false;
    const auto s = static_cast<std::size_t>(slot);
    if (game.party.hero_ids[s] == 0) return false;
    const std::int32_t hp = game.party.hero_stats[s][kCurrent][party::kStatHp];
    // HP 0 needs targets_dead, and HP above 0 needs targets_living.
    return (hp != 0 || marks.targets_dead) && (hp <= 0 || marks.targets_living);
}

// The target may be any party slot, but just an active one counts as a hero user. The order
// matters: the user's stats are read first, then the target's reset, the amount, the change and
// the limits.
void apply_attack_outside_battle(game::Game& game, int user, int target, data::ConstWordSpan attack,
                                 int shared_by) {
    if (target < 0 || target >= party::kPartySlots) return;
    // A word beyond the end of a short record reads as 0.
    auto word = [&](int w) -> std::int64_t {
        return w >= 0 && static_cast<std::size_t>(w) < attack.size()
                   ? attack[static_cast<std::size_t>(w)]
                   : 0;
    };
    auto bit = [&](int b) { return data::attack_bit(attack, b) != 0; };

    const std::int64_t named = word(data::kAttackTargetStat);
    // Leaves before any stat is changed or a random number drawn.
    if (named < 0 || named >= kChangeableStats) return;
    int k = static_cast<int>(named);

    // Read before the target is touched, so a reset does not alter the amount when the user is
    // also the target.
    const UserStats u = user_stats(game, user);
    const std::int64_t base_code = word(data::kAttackBaseStat);
    std::int64_t base = 0;
    std::int64_t defence = u[kCurrent][party::kStatDefense];
    switch (base_code) {
        case data::kBaseAttack:
            base = u[kCurrent][party::kStatAttack];
            break;
        case data::kBaseMagic:
            base = u[kCurrent][party::kStatMagic];
            defence = u[kCurrent][party::kStatWill];
            break;
        case data::kBaseHp:
            base = u[kCurrent][party::kStatHp];
            break;
        case data::kBaseLostHp:
            // A maximum of 50 with 20 left gives 30.
            base = u[kMaximum][party::kStatHp] - u[kCurrent][party::kStatHp];
            break;
        case data::kBaseRandom:
            base = static_cast<std::int64_t>(std::floor(game.random.next_unit() * 999));
            break;
        case data::kBaseHundred:
            base = 100;
            break;
        default:
            // Codes 6..19 read the user's stat (code - 6) of its 14; the damage-memory codes from
            // 20 on mean nothing outside battle and give nothing.
            if (base_code >= data::kBaseStatFirstStat &&
                base_code < data::kBaseStatFirstStat + kUserStats) {
                // Code 8 reads stat 2.
                base = u[kCurrent][static_cast<std::size_t>(base_code - data::kBaseStatFirstStat)];
            }
            break;
    }

    // The same single-precision factors as a battle's strike.
    float first = 1.0f;
    // Unless a formula below says otherwise, the full base less half the defence: 40 against 20
    // gives 40 - 10 = 30.
    float second = 0.5f;
    // The factors stay float until the multiplication: 0.8f widened to double is slightly above
    // 0.8, which can decide a result that lies on a half.
    switch (word(data::kAttackDamageFormula)) {
        case data::kDamageWeak:
            first = 0.8f;
            second = 0.1f;
            break;
        case data::kDamageStrong:
            first = 1.3f;
            second = 1.0f;
            break;
        case data::kDamageIgnoresDefense:
            second = 0.0f;
            break;
        default:
            break;
    }

    auto& stats = game.party.hero_stats[static_cast<std::size_t>(target)];
    if (bit(data::kBitResetStat)) stats[kCurrent][k] = stats[kMaximum][k];
    // Only after the reset: an attack on HP that turns to MP refilled the HP it named.
    if (bit(data::kBitHpBecomesMp) && k == party::kStatHp) k = party::kStatMp;

    const std::int64_t extra = word(data::kAttackExtraDamage);
    std::int64_t damage = rounded(static_cast<double>(base) * static_cast<double>(first) -
                                  static_cast<double>(defence) * static_cast<double>(second));
    // The extra is a percentage: 30 with an extra of 50 becomes 45, and with -50 it becomes 15.
    damage = rounded(static_cast<double>(damage) + static_cast<double>(damage) / 100.0 * extra);
    if (!bit(data::kBitNoVariation)) damage = data::random_spread(game.random, damage, 20);
    // A shared_by of 0 leaves the amount whole; 90 with a shared_by of 2 becomes 30.
    if (bit(data::kBitDivided)) damage = rounded(static_cast<double>(damage) / (shared_by + 1));
    // The lower limit has to come before the cure turns the sign: afterwards it would lift a cure
    // of -30 to 1. This way a cure restores at least 1 unless zero is allowed.
    damage = std::max<std::int64_t>(damage, bit(data::kBitAllowsZero) ? 0 : 1);
    if (bit(data::kBitCures)) damage = -std::llabs(damage);

    const bool hero_user = user >= 0 && user < party::kActiveSlots;
    // Stays null when no active hero is the user, which rules out draining and leaves the target's
    // stat alone to be settled.
    auto* user_row = hero_user ? &game.party.hero_stats[static_cast<std::size_t>(user)] : nullptr;
    const std::int64_t formula = word(data::kAttackDamageFormula);
    // The two percentage formulas set the stat directly and leave the computed amount unused. With
    // a maximum of 200, an extra of -50 sets the stat to 100.
    if (formula == data::kDamagePercentOfMaximum) {
        const double maximum = stats[kMaximum][k];
        stats[kCurrent][k] = clamp32(rounded(maximum + maximum / 100.0 * extra));
    } else if (formula == data::kDamagePercentOfCurrent) {
        const double current = stats[kCurrent][k];
        stats[kCurrent][k] = clamp32(rounded(current + current / 100.0 * extra));
    } else {
        // A cure is negative here and so raises the stat: 50 - (-30) = 80.
        stats[kCurrent][k] = clamp32(std::int64_t{stats[kCurrent][k]} - damage);
        // The user gains what the target loses, in the same stat. If they are the same hero, the
        // two steps cancel out.
        if (user_row != nullptr && bit(data::kBitDrains)) {
            (*user_row)[kCurrent][k] = clamp32(std::int64_t{(*user_row)[kCurrent][k]} + damage);
        }
    }

    auto settle = [&](party::StatRows& rows) {
        rows[kCurrent][k] = std::max(rows[kCurrent][k], 0);
        if (bit(data::kBitMayExceedMaximum)) {
            // When the maximum may be exceeded, stats from kStatAttack on raise it to match; those
            // before it may stand above an unchanged maximum.
            if (k >= party::kStatAttack)
                rows[kMaximum][k] = std::max(rows[kMaximum][k], rows[kCurrent][k]);
        } else {
            rows[kCurrent][k] = std::min(rows[kCurrent][k], rows[kMaximum][k]);
        }
    };
    settle(stats);
    // Runs for a hero user even when nothing was drained; if that hero is also the target, the
    // second run changes nothing.
    if (user_row != nullptr) settle(*user_row);
}

}  // namespace vellum::inventory
