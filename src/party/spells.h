#pragma once
// What a hero's definition says about spells, and learning a spell outside the level curve (an
// item that teaches it, a script).

#include <cstdint>

#include "data/records.h"
#include "party/party.h"

namespace vellum::game {
struct Game;
}

namespace vellum::party {

inline constexpr int kSpellLists = 4;
inline constexpr int kSpellsPerList = 24;

// The HeroDefinition word of list l, entry e: the attack id + 1 it offers (0 none); the word
// after it holds the entry's learning level.
constexpr int spell_word(int list, int entry) {
    return kHeroSpellBase + 48 * list + 2 * entry;
}

// The definition's entry is taught by reaching the level: a spell is there, it has a learning
// level, and the hero has reached one below it.
bool teaches_at(data::ConstWordSpan hero, int list, int entry, std::int64_t level);

// True when an empty place of the slot's lists is one where its hero's definition offers the
// spell (attack id + 1, at least 1) with exactly this learning level.
bool can_learn_spell(game::Game& game, int slot, std::int64_t spell, std::int64_t learning_level);
// Stores the spell in every such place; true when at least one was filled. A slot outside
// 0..40, an empty slot or a spell below 1 learns nothing.
bool learn_spell(game::Game& game, int slot, std::int64_t spell, std::int64_t learning_level);

}  // namespace vellum::party
