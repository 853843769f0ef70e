#pragma once
// What every part of a battle asks of a combatant: its stats and bits, whether it stands, the
// number shown over it, the captions, and the game's battle texts.

#include <cstdint>
#include <string>
#include <string_view>

#include "data/bits.h"
#include "game/battle_state.h"

namespace vellum::game {
struct Game;
}

namespace vellum::battle {

inline std::int32_t& stat(BattleState& b, int c, int s, int which = 0) {
    return b.stats[static_cast<std::size_t>(c)][static_cast<std::size_t>(which)]
                  [static_cast<std::size_t>(s)];
}
inline std::int32_t stat(const BattleState& b, int c, int s, int which = 0) {
    return b.stats[static_cast<std::size_t>(c)][static_cast<std::size_t>(which)]
                  [static_cast<std::size_t>(s)];
}
inline bool alive(const BattleState& b, int c) {
    return stat(b, c, 0) > 0;
}
inline BattleSprite& sprite(BattleState& b, int s) {
    return b.sprites[static_cast<std::size_t>(s)];
}
inline const BattleSprite& sprite(const BattleState& b, int s) {
    return b.sprites[static_cast<std::size_t>(s)];
}
inline bool visible(const BattleState& b, int c) {
    return sprite(b, c).visible;
}
inline bool has_bit(const BattleState& b, int c, int bit) {
    return data::read_bit(b.bits[static_cast<std::size_t>(c)], 0, bit) != 0;
}
inline bool status_active(const BattleState& b, int c, int s) {
    return stat(b, c, s, 0) < stat(b, c, s, 1);
}
inline std::int32_t& enemy_word(BattleState& b, int c, int word) {
    return b
        .enemy_records[static_cast<std::size_t>(c - kFirstEnemy)][static_cast<std::size_t>(word)];
}
inline std::int32_t enemy_word(const BattleState& b, int c, int word) {
    return b
        .enemy_records[static_cast<std::size_t>(c - kFirstEnemy)][static_cast<std::size_t>(word)];
}
inline int attack_word(const BattleState& b, int word) {
    return b.attack[static_cast<std::size_t>(word)];
}
inline std::array<int, kTargetListSize>& target_list(BattleState& b, int c) {
    return b.targets[static_cast<std::size_t>(c)];
}

// The sprite's picture or palette changed: drawing decodes it again.
inline void touch_picture(BattleState& b, int s) {
    ++b.picture_generation[static_cast<std::size_t>(s)];
}

// A party slot 0..3 that holds a hero.
bool hero_present(const game::Game& game, int c);
int living_heroes(const BattleState& b);
int living_enemies(const BattleState& b);

// The floating number over a combatant: 7 ticks at its sprite's centre.
void show_number(BattleState& b, int c, std::string text, int colour = 15);
void show_message(BattleState& b, std::string text, int ticks);
// Entry index of the game's caption table, as global_text gives it.
std::string battle_text(const game::Game& game, int index, std::string_view default_text,
                        int max_length);

// HP 0 begins the death display (or the flight of an enemy that runs off instead).
void start_dying(BattleState& b, int c);
// After every attack and status tick: the dying, the boss rule and the end check.
void death_checks(game::Game& game, BattleState& b);
// The end check's count: eight gone enemies win the battle, four dead heroes lose it.
void count_gone_enemies(game::Game& game, BattleState& b);
// Enemy id1 - 1 into the lowest free formation slots, count times; slots run out silently.
void spawn_enemies(game::Game& game, BattleState& b, int id1, int count);

}  // namespace vellum::battle
