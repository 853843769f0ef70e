/*
 * Decides who stands, who falls and when the battle is over. death_checks leads: combatants at HP
 * 0 start a countdown, enemies bound to a boss fall with it, then the dead leave menus, turns and
 * target lists, and dead enemies spawn others and give their rewards. count_gone_enemies comes
 * last, so enemies spawned by a death can still keep the battle going. The stats, the dying
 * countdowns and the visible flags are shared by all these steps.
 */
#include "battle/combatants.h"

#include <algorithm>

#include "battle/attacks.h"
#include "battle/rewards.h"
#include "battle/setup.h"
#include "data/global_text.h"
#include "data/numbers.h"
#include "game/game.h"

namespace vellum::battle {
namespace {

// Dead or never there, no longer anyone's target, and no longer acting.
void leave_the_fight(BattleState& b, int c) {
    const auto i = static_cast<std::size_t>(c);
    sprite(b, c).visible = false;
    b.ready[i] = false;
    b.queued_attack[i] = 0;
    // Raising the current value to the maximum ends a status, since status_active asks for current
    // below maximum.
    for (int st = kStatPoison; st < kBattleStats; ++st) stat(b, c, st, 0) = stat(b, c, st, 1);
    if (b.hero_menu == c) {
        b.hero_menu = -1;
        b.menu_mode = 0;
        b.targeting = 0;
    }
    if (b.enemy_turn == c) b.enemy_turn = -1;
}

// The dead leave every other list; a queued attack that lost all its targets chooses again.
void drop_from_target_lists(game::Game& game, BattleState& b, int dead) {
    for (int c = 0; c < kCombatants; ++c) {
        auto& list = target_list(b, c);
        // An attacker whose allowed_dead has the bit of this combatant keeps it in its list.
        if ((b.allowed_dead[static_cast<std::size_t>(c)] >> dead & 1) != 0) continue;
        const auto end = std::find(list.begin(), list.end(), -1);
        if (std::find(list.begin(), end, dead) == end) continue;
        // Closes the gap, then the old last entry becomes the end mark: 4, 5, 6, -1 without 5
        // becomes 4, 6, -1, -1. A full list has no -1, and end is then the array's end.
        std::remove(list.begin(), end, dead);
        *(end - 1) = -1;
        const bool current = b.current_attack >= 0 && b.attacker == c;
        if (list[0] == -1 && !current && b.queued_attack[static_cast<std::size_t>(c)] > 0) {
            choose_targets_for(game, b, c, b.queued_attack[static_cast<std::size_t>(c)] - 1);
        }
    }
}

void spawn_on_death(game::Game& game, BattleState& b, int c) {
    const int words[] = {
        b.killed_by_plain[static_cast<std::size_t>(c)] ? data::kEnemySpawnOnPlainDeath : -1,
        data::kEnemySpawnOnDeath};
    for (const int word : words) {
        if (word < 0) continue;
        std::int32_t& spawn = enemy_word(b, c, word);
        if (spawn <= 0) continue;
        const int id1 = spawn;
        // Cleared before spawning, because death_checks comes here again while the dying countdown
        // runs and the enemy would spawn anew each time.
        spawn = 0;
        b.vanish[static_cast<std::size_t>(c)] = true;
        spawn_enemies(game, b, id1, enemy_word(b, c, data::kEnemySpawnCount));
    }
}

}  // namespace

bool hero_present(const game::Game& game, int c) {
    return is_hero(c) && game.party.hero_ids[static_cast<std::size_t>(c)] > 0;
}

int living_heroes(const BattleState& b) {
    int n = 0;
    for (int c = 0; c < kHeroes; ++c) n += alive(b, c) ? 1 : 0;
    return n;
}

int living_enemies(const BattleState& b) {
    int n = 0;
    for (int c = kFirstEnemy; c < kCombatants; ++c) n += visible(b, c) && alive(b, c) ? 1 : 0;
    return n;
}

void show_number(BattleState& b, int c, std::string text, int colour) {
    DamageNumber& n = b.numbers[static_cast<std::size_t>(c)];
    const BattleSprite& s = sprite(b, c);
    n.text = std::move(text);
    n.x = s.x + s.width / 2;
    n.y = s.y + s.height / 2;
    n.ticks = 7;
    n.colour = colour;
}

void show_message(BattleState& b, std::string text, int ticks) {
    b.message = std::move(text);
    b.message_ticks = ticks;
}

std::string battle_text(const game::Game& game, int index, std::string_view default_text,
                        int max_length) {
    return data::global_text(game.game_prefix + ".stt", index, default_text, max_length);
}

void start_dying(BattleState& b, int c) {
    const auto i = static_cast<std::size_t>(c);
    // A countdown already running is not restarted.
    if (b.dying[i] != 0) return;
    const BattleSprite& s = sprite(b, c);
    if (is_enemy(c) && has_bit(b, c, data::kBitFleesInsteadOfDying)) {
        b.fleeing[i] = true;
        // Fleeing lasts longer the further the sprite's right side is from the left edge: x 40 and
        // width 34 give 7.4, so 7. Dying in place takes half the width, here 17.
        b.dying[i] = static_cast<int>(data::round_half_even((s.x + s.width) / 10.0));
    } else {
        b.dying[i] = static_cast<int>(data::round_half_even(s.width / 2.0));
    }
    // A hero keeps its mark while dead, so that it is drawn lying.
    if (b.dying[i] == 0) b.dying[i] = 1;
}

void count_gone_enemies(game::Game& /*game*/, BattleState& b) {
    int gone = 0;
    for (int c = kFirstEnemy; c < kCombatants; ++c) {
        // A living enemy that heroes cannot target counts as gone, so it does not hold up the end
        // of the battle.
        const bool untargetable = alive(b, c) && has_bit(b, c, data::kBitUntargetableByHeroes);
        gone += !alive(b, c) || (!visible(b, c) && b.dying[static_cast<std::size_t>(c)] == 0) ||
                        untargetable
                    ? 1
                    : 0;
    }
    if (gone == kEnemies) b.battle_end = 1;
    int dead = 0;
    for (int c = 0; c < kHeroes; ++c) dead += alive(b, c) ? 0 : 1;
    // Tested after the win, so the loss stands when both sides are gone.
    if (dead == kHeroes) b.battle_end = 2;
}

void death_checks(game::Game& game, BattleState& b) {
    for (int c = 0; c < kCombatants; ++c) {
        if (!alive(b, c) && visible(b, c)) start_dying(b, c);
    }
    bool boss = false;
    for (int c = kFirstEnemy; c < kCombatants; ++c) {
        boss = boss || (alive(b, c) && visible(b, c) && has_bit(b, c, data::kBitBoss));
    }
    // With no boss alive and visible, even if there never was one, the enemies bound to a boss die
    // in this same call. A boss spawned further down comes too late to save them.
    if (!boss) {
        for (int c = kFirstEnemy; c < kCombatants; ++c) {
            if (alive(b, c) && visible(b, c) && has_bit(b, c, data::kBitDiesWithBoss)) {
                stat(b, c, 0) = 0;
                start_dying(b, c);
            }
        }
    }
    const int order[] = {4, 5, 6, 7, 8, 9, 10, 11, 0, 1, 2, 3};
    for (const int c : order) {
        if (alive(b, c)) continue;
        // Read before leave_the_fight hides the sprite. A slot neither visible nor dying has
        // nothing more to settle.
        const bool was_visible = visible(b, c);
        leave_the_fight(b, c);
        if (!was_visible && b.dying[static_cast<std::size_t>(c)] == 0) continue;
        drop_from_target_lists(game, b, c);
        if (is_enemy(c) && b.formation[static_cast<std::size_t>(
                               data::formation_slot_word(c - kFirstEnemy, data::kSlotEnemy))] > 0) {
            spawn_on_death(game, b, c);
            add_enemy_rewards(game, b, c);
        }
    }
    count_gone_enemies(game, b);
}

void spawn_enemies(game::Game& game, BattleState& b, int id1, int count) {
    // No more can come than there are slots; a count from the file beyond that, with an enemy
    // that cannot be loaded (which leaves its slot free), would try it tens of thousands of times.
    count = std::min(count, kEnemies);
    for (int n = 0; n < count; ++n) {
        int slot = -1;
        for (int k = 0; k < kEnemies && slot < 0; ++k) {
            const int c = kFirstEnemy + k;
            // A slot whose enemy is still shown dying is not free, so the display is not cut short
            // by a newcomer.
            const bool free = b.formation[static_cast<std::size_t>(
                                  data::formation_slot_word(k, data::kSlotEnemy))] == 0 &&
                              !visible(b, c) && b.dying[static_cast<std::size_t>(c)] == 0;
            if (free) slot = k;
        }
        if (slot < 0) return;
        b.formation[static_cast<std::size_t>(data::formation_slot_word(slot, data::kSlotEnemy))] =
            id1;
        load_enemy(game, b, slot);
    }
}

}  // namespace vellum::battle
