/*
 * Chooses and queues the attack of one enemy per call. enemy_turn first brings in reinforcements
 * for a lone enemy, then has attack_set_for pick a set, draws a non-zero word from it and loads
 * that record for its delay, targets and cost. It clears b.enemy_turn on the way out.
 */
#include "battle/ai.h"

#include "battle/attacks.h"
#include "battle/combatants.h"
#include "data/attacks.h"
#include "data/numbers.h"
#include "game/game.h"

namespace vellum::battle {
namespace {

bool set_empty(const BattleState& b, int c, int set) {
    for (int i = 0; i < data::kEnemyAttacksPerSet; ++i) {
        if (enemy_word(b, c, data::enemy_attack_word(set, i)) != 0) return false;
    }
    return true;
}

bool desperate(const BattleState& b, int c) {
    // Dividing by 5.0 keeps the fraction: with a maximum of 52 the bound is 10.4, so 10 HP counts
    // as desperate.
    return stat(b, c, 0) < stat(b, c, 0, 1) / 5.0;
}

}  // namespace

int attack_set_for(const BattleState& b, int c) {
    int set = data::kSetNormal;
    if (desperate(b, c)) set = data::kSetDesperate;
    if (living_enemies(b) == 1) set = data::kSetAlone;
    if (set_empty(b, c, set)) {
        // Alone outranks desperate, so when the chosen set is empty the HP is judged afresh before
        // normal is settled on.
        set = data::kSetNormal;
        if (desperate(b, c)) set = data::kSetDesperate;
        if (set == data::kSetDesperate && set_empty(b, c, set)) set = data::kSetNormal;
    }
    return set;
}

void enemy_turn(game::Game& game, BattleState& b) {
    const int c = b.enemy_turn;
    if (!is_enemy(c)) {
        b.enemy_turn = -1;
        return;
    }
    const auto i = static_cast<std::size_t>(c);
    if (living_enemies(b) == 1 && enemy_word(b, c, data::kEnemySpawnWhenAlone) != 0) {
        spawn_enemies(game, b, enemy_word(b, c, data::kEnemySpawnWhenAlone),
                      enemy_word(b, c, data::kEnemySpawnCount));
    }
    const int set = attack_set_for(b, c);
    if (!set_empty(b, c, set)) {
        int word = 0;
        // Some word of the set is non-zero, so the draws end; the bound only guards the tick.
        for (int draw = 0; draw < 10000 && word == 0; ++draw) {
            word = enemy_word(
                b, c,
                data::enemy_attack_word(set, static_cast<int>(data::random_int(game.random, 5))));
        }
        if (word != 0) {
            b.queued_attack[i] = word;
            data::WordBuffer attack(data::kAttackRecordWords, 0);
            // Words count from 1 because 0 marks an empty place: word 7 loads record 6.
            data::load_attack_record(game.game_prefix, word - 1, attack);
            b.attack_delay[i] = attack[data::kAttackDelay];
            choose_targets(game, b, c, attack);
            if (stat(b, c, 1) - attack[data::kAttackMpCost] < 0) b.queued_attack[i] = 0;
        }
    }
    // The turn passes, but ready stays set, so the enemy need not refill its meter.
    if (b.queued_attack[i] == 0 && !has_bit(b, c, data::kBitLosesTurnWhenPoor)) {
        b.enemy_turn = -1;
        return;
    }
    b.ready[i] = false;
    b.ready_meter[i] = 0;
    b.enemy_turn = -1;
}

}  // namespace vellum::battle
