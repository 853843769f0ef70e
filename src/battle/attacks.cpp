/*
 * Carries out one strike of the attack loaded in b.attack and picks the targets attacks land on. A
 * call to strike runs in a fixed order: tag actions for use, the resolving of miss, failure and
 * damage, tag actions for the outcome, then deaths, spawns and costs. State passes between the
 * steps through BattleState: damage totals feed later damage bases, and the harmed-by and target
 * memory masks feed the target choosers. The choosers write a list of combatant numbers that holds
 * -1 where it has no target. chain_attack then either starts the follow-up attack at once or
 * queues it with a delay, keeping the old list when both attacks aim alike.
 */
#include "battle/attacks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "battle/combatants.h"
#include "battle/setup.h"
#include "data/attacks.h"
#include "data/bits.h"
#include "data/debug_log.h"
#include "data/general_data.h"
#include "data/numbers.h"
#include "game/game.h"
#include "game/gold.h"
#include "inventory/inventory.h"
#include "party/party.h"

namespace vellum::battle {
namespace {

using namespace data;

constexpr int kCaptionTicks = 40;
// An attack that chains to itself at once, every time, would hold time still for ever.
constexpr int kMostInstantChains = 16;

// Reads the attack being played, while has_bit reads a combatant; the two use separate sets of bit
// numbers.
bool bit(const BattleState& b, int n) {
    return attack_bit(b.attack, n) != 0;
}

// A stat number a file gives: the 18 of the battle table, else HP.
int checked_stat(int s) {
    return s >= 0 && s < kBattleStats ? s : 0;
}

// Exact halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Damage is rounded after
// each scaling step, so reordering those steps can change the result by a point.
std::int64_t rounded(double v) {
    return round_half_even(v);
}

// The sign of d is dropped here. Callers decide whether a plus belongs, because a negative d is a
// gain for the target but a loss for a draining attacker.
std::string magnitude(std::int64_t d, bool plus) {
    return (plus ? "+" : "") + std::to_string(std::llabs(d));
}

// The attacker's and the defender's side of the damage.
std::pair<std::int64_t, std::int64_t> sides(game::Game& game, const BattleState& b, int a, int t) {
    // Attack against defense is the starting pair. Most bases replace only the attacker's side, so
    // defense still counts against them unless the damage formula ignores it.
    const int base = attack_word(b, kAttackBaseStat);
    std::int64_t attacker = stat(b, a, party::kStatAttack);
    std::int64_t defender = stat(b, t, party::kStatDefense);
    switch (base) {
        case kBaseAttack:
            break;
        case kBaseMagic:
            attacker = stat(b, a, party::kStatMagic);
            defender = stat(b, t, party::kStatWill);
            break;
        case kBaseHp:
            attacker = stat(b, a, 0);
            break;
        case kBaseLostHp:
            // The fourth argument 1 reads the maximum instead of the current value, so 30 HP left
            // of 100 gives 70.
            attacker = std::int64_t{stat(b, a, 0, 1)} - stat(b, a, 0);
            break;
        case kBaseRandom:
            attacker = random_int(game.random, 999);
            break;
        case kBaseHundred:
            attacker = 100;
            break;
        case kBaseDamageDealt:
            attacker = b.damage_dealt[static_cast<std::size_t>(a)];
            break;
        case kBaseDamageTaken:
            attacker = b.damage_taken[static_cast<std::size_t>(a)];
            break;
        case kBaseTargetDamageTaken:
            attacker = b.damage_taken[static_cast<std::size_t>(t)];
            break;
        default:
            if (base >= kBaseStatFirstStat && base < kBaseStatFirstStat + party::kStatCount) {
                attacker = stat(b, a, base - kBaseStatFirstStat);
            }
            break;
    }
    // The file's number is one higher than the table's: 0 keeps the side chosen above, and 3 reads
    // stat 2.
    const int defense_stat = attack_word(b, kAttackDefenseStat);
    // A stat number from the file past the 18 of the table keeps the usual defender side.
    if (defense_stat > 0 && defense_stat <= kBattleStats) defender = stat(b, t, defense_stat - 1);
    return {attacker, defender};
}

// Two rolls are compared, and a tie hits. The aim formula only scales the defender's side: a dodge
// of 40 enters the roll as 10 by default, 20 for poor aim and 40 for bad aim. Never-missing aim
// brings it to 0 but still makes both rolls, so it uses up random numbers like the others.
bool misses(game::Game& game, const BattleState& b, int a, int t) {
    std::int64_t attacker = stat(b, a, party::kStatAccuracy);
    std::int64_t defender = stat(b, t, party::kStatDodge);
    float factor = 0.25f;
    switch (attack_word(b, kAttackAimFormula)) {
        case kAimPoor:
            factor = 0.5f;
            break;
        case kAimBad:
            factor = 1.0f;
            break;
        case kAimNeverMisses:
            factor = 0.0f;
            break;
        case kAimMagic:
            attacker = stat(b, a, party::kStatMagic);
            defender = stat(b, t, party::kStatWill);
            factor = 1.25f;
            break;
        default:
            break;
    }
    const std::int64_t attack_roll = random_spread(game.random, attacker, 75);
    const std::int64_t defend_roll =
        random_spread(game.random, rounded(static_cast<double>(defender) * factor), 75);
    return attack_roll < defend_roll;
}

// Each bit makes the strike fail on a target that already has the matching status. This lets an
// attack refuse to lay a status on someone twice.
bool status_fails(const BattleState& b, int t) {
    const int more = attack_word(b, kAttackMoreBits);
    const auto on = [&](int n) { return (more >> n & 1) != 0; };
    return (on(kMoreBitFailsPoisoned) && status_active(b, t, kStatPoison)) ||
           (on(kMoreBitFailsRegenerating) && status_active(b, t, kStatRegeneration)) ||
           (on(kMoreBitFailsStunned) && status_active(b, t, kStatStun)) ||
           (on(kMoreBitFailsMuted) && status_active(b, t, kStatMute));
}

// The damage before the caps, or nothing when an element or type makes the strike fail.
std::optional<std::int64_t> damage(game::Game& game, BattleState& b, int a, int t, int j,
                                   bool& absorbed) {
    auto [attacker, defender] = sides(game, b, a, t);
    // By default the attacker counts in full and the defender by half: 40 against 20 gives 40 - 10
    // = 30.
    float fa = 1.0f, fd = 0.5f;
    switch (attack_word(b, kAttackDamageFormula)) {
        case kDamageWeak:
            fa = 0.8f;
            fd = 0.1f;
            break;
        case kDamageStrong:
            fa = 1.3f;
            fd = 1.0f;
            break;
        case kDamageIgnoresDefense:
            fd = 0.0f;
            break;
        default:
            break;
    }
    // Both sides were read above, so the reset does not alter them. It does alter the current
    // value that the percentage formulas read at the end. It also comes before the element checks,
    // so a strike that fails there has already reset the stat.
    if (bit(b, kBitResetStat)) stat(b, t, j) = stat(b, t, j, 1);
    std::int64_t d = rounded(static_cast<double>(attacker) * static_cast<double>(fa) -
                             static_cast<double>(defender) * static_cast<double>(fd));
    // The factors build up over the attack's elements. A base of 100 becomes 200 against a weak
    // target, and 24 if the target is strong against the same element too. Absorbing is only noted
    // here, because the sign is settled after all scaling.
    for (int e = 0; e < kElements; ++e) {
        if (bit(b, kBitElementFirst + e)) {
            if (has_bit(b, t, kBitWeakFirst + e)) d *= 2;
            if (has_bit(b, t, kBitStrongFirst + e)) d = rounded(static_cast<double>(d) * 0.12);
            if (has_bit(b, t, kBitAbsorbsFirst + e)) absorbed = true;
        }
        const bool enemy_of_type = is_enemy(t) && has_bit(b, t, kBitTypeFirst + e);
        if (bit(b, kBitTypeBonusFirst + e) && enemy_of_type)
            d = rounded(static_cast<double>(d) * 1.8);
        if ((bit(b, kBitFailsStrongFirst + e) && has_bit(b, t, kBitStrongFirst + e)) ||
            (bit(b, kBitFailsTypeFirst + e) && enemy_of_type)) {
            return std::nullopt;
        }
    }
    // The extra is a percentage of the damage so far: 50 with an extra of 20 becomes 60, and with
    // -20 becomes 40.
    d = d + rounded(static_cast<double>(d) / 100.0 * attack_word(b, kAttackExtraDamage));
    if (!bit(b, kBitNoVariation)) d = random_spread(game.random, d, 20);
    if (bit(b, kBitDivided)) {
        // Deaths since the animation was built cannot leave fewer than one to share.
        const int sharing = std::max(1, b.targets_at_build - b.deaths_since_build);
        d = rounded(static_cast<double>(d) / sharing);
    }
    // Without the allows-zero bit a strike does at least 1, so a defense above the attack cannot
    // turn it into healing.
    if (!bit(b, kBitAllowsZero) && d <= 0) d = 1;
    // From here a negative d heals. The order of the three lines sets which rule wins: a cure of
    // 30 becomes -30, a target harmed by cures turns it back to 30, and absorption, coming last,
    // makes it -30 again.
    if (bit(b, kBitCures)) d = -std::llabs(d);
    if (has_bit(b, t, kBitHarmedByCures)) d = std::llabs(d);
    if (absorbed) d = -std::llabs(d);
    const std::int64_t current = stat(b, t, j), maximum = stat(b, t, j, 1);
    const int extra = attack_word(b, kAttackExtraDamage);
    // The percentage formulas replace everything computed above, signs included; only the failure
    // checks still count. This one sets the stat to its maximum changed by the extra: at 30 of 200
    // with an extra of -50, d is -170 + 100 = -70, and subtracting that leaves 100.
    if (attack_word(b, kAttackDamageFormula) == kDamagePercentOfMaximum) {
        d = (current - maximum) - rounded(static_cast<double>(maximum) * extra / 100.0);
    } else if (attack_word(b, kAttackDamageFormula) == kDamagePercentOfCurrent) {
        // Here the extra changes the current value: 80 with an extra of -25 gives d = 20 and
        // leaves 60.
        d = -rounded(static_cast<double>(current) * extra / 100.0);
    }
    return d;
}

// Subtracts d from the target's stat j, so a negative d raises it. A show-only attack changes
// neither stat by d but still displays the number.
void apply(game::Game& game, BattleState& b, int a, int t, int j, std::int64_t d) {
    const std::int32_t before_t = stat(b, t, j), before_a = stat(b, a, j);
    if (!bit(b, kBitShowOnly)) {
        const std::int64_t cap = game.general_data[kGenDamageCap];
        // A cap of zero or less means no cap. The limit holds for healing as well as damage, and
        // the number shown is the capped one.
        if (cap > 0) d = clamp(d, -cap, cap);
        stat(b, t, j) =
            static_cast<std::int32_t>(clamp(std::int64_t{stat(b, t, j)} - d, -32768, 32767));
        if (bit(b, kBitDrains)) {
            stat(b, a, j) =
                static_cast<std::int32_t>(clamp(std::int64_t{stat(b, a, j)} + d, -32768, 32767));
            if (!bit(b, kBitNoNumber)) show_number(b, a, magnitude(d, d > 0), 12);
        }
    }
    // Both stats are brought back into range after the change. A value that stood above its
    // maximum beforehand may stay there but not climb: at 120 of 100, a cure leaves 120.
    for (const auto& [c, before] : {std::pair{t, before_t}, std::pair{a, before_a}}) {
        std::int32_t& value = stat(b, c, j);
        value = std::max(value, 0);
        if (!bit(b, kBitMayExceedMaximum))
            value = std::min(value, std::max(stat(b, c, j, 1), before));
    }
    if (!bit(b, kBitNoNumber)) b.numbers[static_cast<std::size_t>(t)].text = magnitude(d, d < 0);
    // Only a real drop counts as harm. The recorded damage is what was actually lost, so a hit of
    // 80 on a stat of 50 records 50, and that figure feeds the damage-dealt and damage-taken
    // bases.
    if (stat(b, t, j) < before_t) {
        b.harmed_by[static_cast<std::size_t>(t)] |= 1 << a;
        b.last_attacker[static_cast<std::size_t>(t)] = a;
        b.damage_taken[static_cast<std::size_t>(t)] = b.damage_dealt[static_cast<std::size_t>(a)] =
            before_t - stat(b, t, j);
    }
}

// The strike itself; true when it hit.
bool resolve(game::Game& game, BattleState& b, int a, int t) {
    auto& memory = b.target_memory;
    // Targets are remembered before the miss roll, so a missed target counts as a previous target
    // too. The second half of the array, offset by kCombatants, holds the stored targets, which
    // stay until an attack with the forget bit clears them.
    memory[static_cast<std::size_t>(a)] |= 1 << t;
    if (bit(b, kBitRemembers)) memory[static_cast<std::size_t>(a + kCombatants)] |= 1 << t;
    if (bit(b, kBitForgets)) memory[static_cast<std::size_t>(a + kCombatants)] = 0;
    // An attack without damage makes no miss or status check and counts as a hit, so its tags,
    // theft and escape still work.
    if (attack_word(b, kAttackDamageFormula) == kDamageNone) return true;

    // The number is started empty and its text is filled in below, once the outcome is known.
    show_number(b, t, "");
    const int j = checked_stat(attack_word(b, kAttackTargetStat));
    if (misses(game, b, a, t)) {
        b.numbers[static_cast<std::size_t>(t)].text = battle_text(game, 120, "miss", 20);
        return false;
    }
    if (status_fails(b, t)) {
        b.numbers[static_cast<std::size_t>(t)].text = battle_text(game, 121, "fail", 20);
        return false;
    }
    bool absorbed = false;
    int stat_j = j;
    const auto d = damage(game, b, a, t, stat_j, absorbed);
    if (!d) {
        b.numbers[static_cast<std::size_t>(t)].text = battle_text(game, 122, "fail", 20);
        return false;
    }
    // Damage was computed from stat 0, percentages included, and only now is it turned to stat 1.
    // Switching earlier would make those formulas read the wrong stat.
    if (bit(b, kBitHpBecomesMp) && stat_j == 0) stat_j = 1;
    apply(game, b, a, t, stat_j, *d);
    DamageNumber& n = b.numbers[static_cast<std::size_t>(t)];
    if (bit(b, kBitShowName) && !n.text.empty()) n.text += " " + attack_name(b.attack);
    return true;
}

// Each action is three words: tag, event and condition. A positive tag is set and a negative one
// cleared, so -5 clears tag 5. Tags 0 and 1 and numbers past the table are ignored. A condition of
// 0 always passes; others are checked as the loop reaches them, so an earlier action can affect a
// later one.
void tag_actions(game::Game& game, const BattleState& b, int event) {
    for (int action = 0; action < kAttackTagActions; ++action) {
        const int first = attack_tag_action_word(action);
        const std::int64_t tag = attack_word(b, first);
        const std::int64_t when = attack_word(b, first + 1);
        const std::int64_t condition = attack_word(b, first + 2);
        if (when != event) continue;
        if (condition != 0 && check_tag(game.tags, condition, 0) == 0) continue;
        const std::int64_t n = std::llabs(tag);
        if (n >= 2 && n < kTagCount) set_bit(game.tags, 0, n, tag > 0 ? 1 : 0);
    }
}

void steal(game::Game& game, BattleState& b, int t) {
    // Availability below zero means nothing is left to take. Zero allows a single successful theft
    // and then turns to -1, while a positive value is left alone and allows repeated thefts.
    std::int32_t& availability = enemy_word(b, t, kEnemyStealAvailability);
    if (availability < 0) {
        b.caption = {battle_text(game, 111, "Has Nothing", 30), kCaptionTicks, 0};
        return;
    }
    const double r1 = game.random.next_unit(), r2 = game.random.next_unit();
    int item = -1;
    // The rare item is tried only when the common roll fails. With both chances at 50, rolls of
    // 0.6 and 0.2 give the rare item.
    if (r1 * 100 < enemy_word(b, t, kEnemyStealChance)) {
        item = enemy_word(b, t, kEnemyStealItem);
    } else if (r2 * 100 < enemy_word(b, t, kEnemyRareStealChance)) {
        item = enemy_word(b, t, kEnemyRareStealItem);
    }
    // Item numbers here start at 0, while add_item takes them from 1. If it reports failure,
    // availability stays as it was and the hero can try again.
    if (item >= 0 && inventory::add_item(game, item + 1)) {
        if (availability == 0) availability = -1;
        b.caption = {battle_text(game, 117, "Stole", 40) + " " + inventory::item_name(game, item),
                     kCaptionTicks, 0};
        mark_usable_items(game, b);
    } else {
        b.caption = {battle_text(game, 114, "Cannot Steal", 40) + " ", kCaptionTicks, 0};
    }
}

void spawn_on_hit(game::Game& game, BattleState& b, int t) {
    // The first filled slot that matches wins and the rest are skipped, so one strike brings at
    // most one spawn. The plain-hit slot comes first, followed by one slot per element.
    for (int w = kEnemySpawnOnPlainHit; w < kEnemySpawnCount; ++w) {
        const int spawn = enemy_word(b, t, w);
        if (spawn <= 0) continue;
        const bool matches = w == kEnemySpawnOnPlainHit
                                 ? b.plain_attack
                                 : bit(b, kBitElementFirst + w - kEnemySpawnOnElementHitFirst);
        if (!matches) continue;
        spawn_enemies(game, b, spawn, enemy_word(b, t, kEnemySpawnCount));
        return;
    }
}

void escape_by_attack(game::Game& game, BattleState& b) {
    // One living, visible enemy that forbids running is enough to block the escape.
    for (int c = kFirstEnemy; c < kCombatants; ++c) {
        if (alive(b, c) && visible(b, c) && has_bit(b, c, kBitNoRunning)) {
            show_message(b, battle_text(game, 147, "CANNOT RUN!", 20), 10);
            return;
        }
    }
    b.escaping = 1;
}

void pay_costs(game::Game& game, BattleState& b, int a) {
    // strike calls this for each target and hit, so the flag makes sure the MP cost is taken once
    // per attack. The HP and money costs further down have no such flag and are charged at every
    // strike.
    if (!b.cost_paid) {
        b.cost_paid = true;
        const int cost = attack_word(b, kAttackMpCost);
        if (cost >= 1) {
            const std::int64_t spent = spend_focus_cost(cost, stat(b, a, party::kStatFocus));
            stat(b, a, 1) =
                static_cast<std::int32_t>(std::max<std::int64_t>(0, stat(b, a, 1) - spent));
        }
    }
    if (is_hero(a)) {
        const auto h = static_cast<std::size_t>(a);
        // Levels in use count from 1, with 0 for none, and levels above 8 draw on the eighth
        // charge.
        if (b.level_mp_in_use[h] > 0 && !b.level_mp_spent) {
            b.level_mp_spent = true;
            auto& charge =
                game.party
                    .level_mp[h][static_cast<std::size_t>(std::min(b.level_mp_in_use[h] - 1, 7))];
            charge = std::max(0, charge - 1);
        }
        if (b.item_in_use[h] >= 0) {
            const int slot = b.item_in_use[h];
            // Clearing the slot number first keeps later strikes of the same attack from using up
            // another item.
            b.item_in_use[h] = -1;
            if (inventory::use_up_slot(game, slot))
                b.usable[static_cast<std::size_t>(slot)] = false;
        }
    }
    const int hp_cost = attack_word(b, kAttackHpCost);
    if (hp_cost != 0) {
        const std::int64_t h = std::max<std::int64_t>(random_spread(game.random, hp_cost, 50), 1);
        show_number(b, a, std::to_string(h));
        stat(b, a, 0) = static_cast<std::int32_t>(std::max<std::int64_t>(stat(b, a, 0) - h, 0));
        if (stat(b, a, 0) == 0) death_checks(game, b);
    }
    const int money = attack_word(b, kAttackMoneyCost);
    if (money != 0) {
        // The roll is made on the positive amount and the sign restored afterwards, so the minimum
        // of 1 holds for gains too. A negative cost pays gold out to the party.
        std::int64_t m = std::max<std::int64_t>(random_spread(game.random, std::abs(money), 50), 1);
        if (money < 0) m = -m;
        show_number(b, a, (money < 0 ? "+" : "") + std::to_string(std::llabs(m)) + "$");
        game::change_gold(game.party, -m);
    }
}

}  // namespace

// Focus is a percentage discount, held to 0 to 100. The discount is rounded down: a cost of 30 at
// focus 25 saves 7 and leaves 23, and focus 100 makes the attack free.
std::int64_t spend_focus_cost(std::int64_t cost, std::int64_t focus) {
    focus = clamp(focus, 0, 100);
    if (focus <= 0) return std::max<std::int64_t>(cost, 0);
    return std::max<std::int64_t>(0, cost - cost * focus / 100);
}

bool strike(game::Game& game, BattleState& b, int t) {
    if (t < 0 || t >= kCombatants) return false;
    const int a = b.attacker;
    tag_actions(game, b, kTagOnUse);
    const bool hit = resolve(game, b, a, t);
    if (hit) {
        // Rewards must be wiped before the death handling below, so that a killing blow with this
        // bit already leaves nothing to collect.
        if (is_enemy(t) && bit(b, kBitCancelsRewards)) {
            for (const int w :
                 {kEnemyGold, kEnemyExperience, kEnemyDropChance, kEnemyRareDropChance}) {
                enemy_word(b, t, w) = 0;
            }
        }
        if (bit(b, kBitEscapes)) escape_by_attack(game, b);
        tag_actions(game, b, kTagOnHit);
        if (!alive(b, t)) tag_actions(game, b, kTagOnKill);
        if (is_hero(a) && is_enemy(t) && bit(b, kBitSteals)) steal(game, b, t);
    } else {
        tag_actions(game, b, kTagOnMiss);
    }
    if (!alive(b, t)) {
        b.killed_by_plain[static_cast<std::size_t>(t)] = b.plain_attack;
        // A target already dying is not counted again, or further hits on it would shrink the
        // number sharing divided damage.
        if (b.dying[static_cast<std::size_t>(t)] == 0) ++b.deaths_since_build;
        start_dying(b, t);
    } else {
        // A living target is shown and taken out of dying, which is what brings back a fallen
        // combatant whose HP was just raised.
        sprite(b, t).visible = true;
        b.dying[static_cast<std::size_t>(t)] = 0;
    }
    if (is_enemy(t)) spawn_on_hit(game, b, t);
    pay_costs(game, b, a);
    // Picks new targets after a kill, because chain_attack keeps the present list when the next
    // attack aims alike and would otherwise strike the fallen one.
    if (!alive(b, t) && living_enemies(b) > 0 && b.current_attack >= 0) {
        choose_targets(game, b, a, b.attack);
    }
    return hit;
}

bool allowed_target(const BattleState& b, int chooser, int c, data::ConstWordSpan attack) {
    // Enemies can be ruled out by the attack's slot bits or by their own bits against the choosing
    // side; heroes only by the attack's slot bits.
    if (is_enemy(c)) {
        if (attack_bit(attack, kBitNoEnemySlotFirst + c - kFirstEnemy) != 0) return false;
        if (is_enemy(chooser) && has_bit(b, c, kBitUntargetableByEnemies)) return false;
        if (is_hero(chooser) && has_bit(b, c, kBitUntargetableByHeroes)) return false;
    } else if (attack_bit(attack, kBitNoHeroSlotFirst + c) != 0) {
        return false;
    }
    return true;
}

void choose_one_target(game::Game& game, BattleState& b, int c, data::ConstWordSpan attack) {
    auto& list = target_list(b, c);
    list.fill(-1);
    if (living_heroes(b) == 0) return;
    const bool hero = is_hero(c);
    const auto opponent = [&] {
        return static_cast<int>(hero ? kFirstEnemy + random_int(game.random, kEnemies)
                                     : random_int(game.random, kHeroes));
    };
    const auto ally = [&] {
        return static_cast<int>(hero ? random_int(game.random, kHeroes)
                                     : kFirstEnemy + random_int(game.random, kEnemies));
    };
    // Starts at a random combatant and steps on to the next one in the mask. With bits 0 and 2
    // set, a draw of 1 moves to 2 and a draw of 3 wraps round to 0. An empty mask lets anyone be
    // drawn.
    const auto any_with = [&](std::int32_t mask) {
        return static_cast<int>(mask == 0 ? random_int(game.random, kCombatants) : [&] {
            int n = static_cast<int>(random_int(game.random, kCombatants));
            for (int i = 0; i < kCombatants && (mask >> n & 1) == 0; ++i) n = (n + 1) % kCombatants;
            return n;
        }());
    };
    const int klass = attack[kAttackTargetClass];
    // Dead allies are picked only by choose_all_targets; here the list stays empty.
    if (klass == kTargetDeadAllies) return;
    int pick = -1;
    // Draws again until the pick is standing and allowed. After 100 failed draws the last pick is
    // kept, so the entry is not guaranteed to be alive. A number outside the table, such as an
    // unset last attacker, ends the search with -1.
    for (int draw = 0; draw < 100; ++draw) {
        switch (klass) {
            case kTargetOpponents:
                pick = opponent();
                break;
            case kTargetAllies:
            case kTargetAlliesWithDead:
            case kTargetOtherAllies:
                pick = ally();
                break;
            case kTargetSelf:
                pick = c;
                break;
            case kTargetEveryone:
                pick = static_cast<int>(random_int(game.random, kCombatants));
                break;
            case kTargetLastAttacker:
                pick = b.last_attacker[static_cast<std::size_t>(c)];
                break;
            case kTargetThoseWhoHarmed:
                pick = any_with(b.harmed_by[static_cast<std::size_t>(c)]);
                break;
            case kTargetPreviousTargets:
                pick = any_with(b.target_memory[static_cast<std::size_t>(c)]);
                break;
            case kTargetStoredTargets:
                pick = any_with(b.target_memory[static_cast<std::size_t>(c + kCombatants)]);
                break;
            default:
                pick = opponent();
                break;
        }
        if (pick < 0 || pick >= kCombatants) {
            pick = -1;
            break;
        }
        const bool ok = visible(b, pick) && alive(b, pick) && allowed_target(b, c, pick, attack) &&
                        !(klass == kTargetOtherAllies && pick == c);
        if (ok) break;
    }
    list[0] = pick;
}

void choose_all_targets(game::Game& /*game*/, BattleState& b, int c, data::ConstWordSpan attack) {
    auto& list = target_list(b, c);
    list.fill(-1);
    const bool hero = is_hero(c);
    const int klass = attack[kAttackTargetClass];
    int n = 0;
    const auto add = [&](int t) {
        // The last entry is never filled, so the list always ends in -1.
        if (n < kTargetListSize - 1) list[static_cast<std::size_t>(n++)] = t;
    };
    const auto same_side = [&](int t) { return is_hero(t) == hero; };
    for (int t = 0; t < kCombatants; ++t) {
        const bool standing = visible(b, t) && alive(b, t) && allowed_target(b, c, t, attack);
        switch (klass) {
            case kTargetOpponents:
                if (!same_side(t) && standing) add(t);
                break;
            case kTargetAllies:
            case kTargetAlliesWithDead:
            case kTargetOtherAllies:
            case kTargetDeadAllies: {
                if (!same_side(t) || (klass == kTargetOtherAllies && t == c)) break;
                // Only heroes choosing among heroes can reach the fallen, and only those whose
                // dying state is set.
                const bool dead_ok =
                    hero && is_hero(t) &&
                    (klass == kTargetAlliesWithDead || klass == kTargetDeadAllies) &&
                    b.dying[static_cast<std::size_t>(t)] != 0;
                if ((standing && klass != kTargetDeadAllies) || dead_ok) add(t);
                break;
            }
            case kTargetSelf:
                if (t == c) add(t);
                break;
            case kTargetEveryone:
                if (standing) add(t);
                break;
            // This class and the memory classes below take combatants as recorded, without asking
            // whether they still stand.
            case kTargetLastAttacker:
                if (t == b.last_attacker[static_cast<std::size_t>(c)]) add(t);
                break;
            case kTargetThoseWhoHarmed:
                if ((b.harmed_by[static_cast<std::size_t>(c)] >> t & 1) != 0) add(t);
                break;
            case kTargetPreviousTargets:
                if ((b.target_memory[static_cast<std::size_t>(c)] >> t & 1) != 0) add(t);
                break;
            case kTargetStoredTargets:
                if ((b.target_memory[static_cast<std::size_t>(c + kCombatants)] >> t & 1) != 0)
                    add(t);
                break;
            default:
                break;
        }
    }
}

void choose_targets(game::Game& game, BattleState& b, int c, data::ConstWordSpan attack) {
    const int setting = attack[kAttackTargetSetting];
    // A one-or-all attack strikes everyone in about a third of cases. The roll is made only for
    // that setting, and settings not named here choose one target.
    if (setting == kTargetAll ||
        (setting == kTargetOneOrAll && random_int(game.random, 100) < 33)) {
        choose_all_targets(game, b, c, attack);
    } else {
        choose_one_target(game, b, c, attack);
    }
}

// Loads the record into a buffer of its own, so b.attack, which may belong to an attack still
// playing, is left untouched.
void choose_targets_for(game::Game& game, BattleState& b, int c, int attack) {
    WordBuffer record(kAttackRecordWords, 0);
    load_attack_record(game.game_prefix, attack, record);
    choose_targets(game, b, c, record);
}

void chain_attack(game::Game& game, BattleState& b) {
    const int a = b.attacker;
    // Chain numbers count from 1, with 0 for none, so attack 7 is stored as 8. A dead attacker
    // ends the chain before any roll.
    const int chain = attack_word(b, kAttackChain);
    if (chain < 1 || !alive(b, a) ||
        random_int(game.random, 100) >= attack_word(b, kAttackChainChance)) {
        b.chains = 0;
        return;
    }
    WordBuffer next(kAttackRecordWords, 0);
    load_attack_record(game.game_prefix, chain - 1, next);
    const bool same_targeting = next[kAttackTargetClass] == attack_word(b, kAttackTargetClass) &&
                                next[kAttackTargetSetting] == attack_word(b, kAttackTargetSetting);
    if (!same_targeting && living_enemies(b) > 0) choose_targets(game, b, a, next);
    if (next[kAttackDelay] < 1) {
        // Sixteen instant links in a row are allowed and the next is refused. The count starts
        // again whenever a chain ends or has a delay.
        if (++b.chains > kMostInstantChains) {
            data::debug_log("Attack " + std::to_string(b.current_attack) + " chains to attack " +
                            std::to_string(chain - 1) + " at once more than " +
                            std::to_string(kMostInstantChains) +
                            " times in a row: the chain stops");
            b.chains = 0;
            return;
        }
        // Starts the next attack by naming it and setting the animation back to its first phase.
        b.current_attack = chain - 1;
        b.animation_phase = 0;
        return;
    }
    b.chains = 0;
    // The queue keeps the number counted from 1, unlike current_attack, which counts from 0.
    b.queued_attack[static_cast<std::size_t>(a)] = chain;
    b.attack_delay[static_cast<std::size_t>(a)] = next[kAttackDelay];
}

}  // namespace vellum::battle
