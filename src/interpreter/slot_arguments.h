#pragma once
// Party slots as commands name them in argument 0: the party and item commands read them alike.

#include <cstdint>

#include "game/game.h"
#include "game/party_state.h"

namespace vellum::interpreter {

inline constexpr int kLastSlot = party::kPartySlots - 1;

inline bool valid_slot(std::int64_t slot) {
    return slot >= 0 && slot <= kLastSlot;
}

inline bool occupied(const party::Party& party, std::int64_t slot) {
    return valid_slot(slot) && party.hero_ids[static_cast<std::size_t>(slot)] != 0;
}

// The slot in argument 0, or -1 for none.
inline int slot_argument(const game::Game& game) {
    const std::int32_t a0 = game.script.args[0];
    return valid_slot(a0) ? static_cast<int>(a0) : -1;
}

}  // namespace vellum::interpreter
