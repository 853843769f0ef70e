/*
 * Decides which spells a hero's definition offers and fills the empty places of its spell lists.
 * can_learn_spell and learn_spell share one scan, so a spell reported as learnable is one that
 * learning would store. teaches_at judges a single entry by level instead, and joining and level
 * growth use it.
 */
#include "party/spells.h"

#include "game/game.h"
#include "party/party.h"

namespace vellum::party {
namespace {

std::int32_t word_at(data::ConstWordSpan words, std::int64_t index) {
    if (index < 0 || index >= static_cast<std::int64_t>(words.size())) return 0;
    return words[static_cast<std::size_t>(index)];
}

// The learning level must match exactly; the hero's own level plays no part, unlike in teaches_at.
bool offers(data::ConstWordSpan hero, int list, int entry, std::int64_t spell,
            std::int64_t learning_level) {
    return word_at(hero, spell_word(list, entry)) == spell &&
           word_at(hero, spell_word(list, entry) + 1) == learning_level;
}

// Learns (or, with learn false, only looks) and tells whether a place was found.
bool visit_learnable(game::Game& game, int slot, std::int64_t spell, std::int64_t learning_level,
                     bool learn) {
    if (slot < 0 || slot >= kPartySlots || spell < 1) return false;
    const std::int32_t id1 = game.party.hero_ids[static_cast<std::size_t>(slot)];
    if (id1 < 1) return false;
    const data::WordBuffer hero = load_hero_definition(game, std::int64_t{id1} - 1);
    auto& lists = game.party.spell_lists[static_cast<std::size_t>(slot)];
    bool found = false;
    for (int list = 0; list < kSpellLists; ++list) {
        for (int e = 0; e < kSpellsPerList; ++e) {
            auto& known = lists[static_cast<std::size_t>(list)][static_cast<std::size_t>(e)];
            // A filled place is skipped even if it holds this very spell, so learning the same
            // spell twice returns false the second time.
            if (known != 0 || !offers(hero, list, e, spell, learning_level)) continue;
            if (!learn) return true;
            // The definition's word equals the spell, so it fits the list's word.
            known = static_cast<std::int32_t>(spell);
            found = true;
        }
    }
    return found;
}

}  // namespace

bool teaches_at(data::ConstWordSpan hero, int list, int entry, std::int64_t level) {
    const std::int32_t spell = word_at(hero, spell_word(list, entry));
    const std::int32_t learning_level = word_at(hero, spell_word(list, entry) + 1);
    // A learning level of 5 is met at level 4, and 1 at level 0. Without the test above 0, an
    // entry with learning level 0 would be taught to everyone, though it is only for learn_spell
    // to give.
    return spell > 0 && learning_level > 0 && level >= learning_level - 1;
}

bool can_learn_spell(game::Game& game, int slot, std::int64_t spell, std::int64_t learning_level) {
    return visit_learnable(game, slot, spell, learning_level, false);
}

bool learn_spell(game::Game& game, int slot, std::int64_t spell, std::int64_t learning_level) {
    return visit_learnable(game, slot, spell, learning_level, true);
}

}  // namespace vellum::party
