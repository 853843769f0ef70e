/*
 * Swaps whole party slots and keeps the active part of the party from standing empty. The lock
 * bits belong to slot numbers, so a swap has to carry them across along with the hero data.
 */
#include "walkabout/team.h"

#include <utility>

#include "data/bits.h"
#include "game/game.h"
#include "walkabout/movement.h"

namespace vellum::walkabout {
namespace {

bool valid_slot(int slot) {
    return slot >= 0 && slot < party::kPartySlots;
}

bool active_party_empty(const party::Party& party) {
    for (int s = 0; s < party::kActiveSlots; ++s) {
        if (party.hero_ids[static_cast<std::size_t>(s)] != 0) return false;
    }
    return true;
}

}  // namespace

// A slot outside the party reads as unlocked.
bool slot_locked(const game::Game& game, int slot) {
    return valid_slot(slot) && data::read_bit(game.party.order_flags, 0, slot) != 0;
}

void set_slot_locked(game::Game& game, int slot, bool locked) {
    if (valid_slot(slot)) data::set_bit(game.party.order_flags, 0, slot, locked ? 1 : 0);
}

void swap_party_slots(game::Game& game, int a, int b) {
    if (!valid_slot(a) || !valid_slot(b)) return;
    auto& p = game.party;
    const auto ua = static_cast<std::size_t>(a);
    const auto ub = static_cast<std::size_t>(b);
    // Both locks are read before either is written; otherwise the second slot would get its own
    // bit back.
    const bool lock_a = slot_locked(game, a);
    const bool lock_b = slot_locked(game, b);
    set_slot_locked(game, a, lock_b);
    set_slot_locked(game, b, lock_a);
    std::swap(p.hero_ids[ua], p.hero_ids[ub]);
    std::swap(p.battle_menu[ua], p.battle_menu[ub]);
    std::swap(p.spell_lists[ua], p.spell_lists[ub]);
    std::swap(p.hero_stats[ua], p.hero_stats[ub]);
    std::swap(p.level_mp[ua], p.level_mp[ub]);
    std::swap(p.experience[ua], p.experience[ub]);
    std::swap(p.hero_names[ua], p.hero_names[ub]);
    std::swap(p.equipment[ua], p.equipment[ub]);
    std::swap(p.hero_bits[ua], p.hero_bits[ub]);
    // The active slots may now hold other heroes, so the walkers' pictures are loaded again.
    load_walker_sprites(game);
}

void fill_active_party(game::Game& game) {
    auto& p = game.party;
    // One hero in any active slot is enough to leave the party as it is.
    if (!active_party_empty(p)) return;
    for (int s = 0; s < party::kPartySlots; ++s) {
        if (p.hero_ids[static_cast<std::size_t>(s)] != 0) {
            // The active slots are known to be empty, so this hero comes from the reserve and slot
            // 0 gives back an empty place. A party with no heroes stays unchanged.
            swap_party_slots(game, s, 0);
            return;
        }
    }
}

}  // namespace vellum::walkabout
