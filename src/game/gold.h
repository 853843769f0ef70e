#pragma once
// The party's gold. Every change goes through here so that text boxes, scripts, shops, inns,
// battles and rewards keep one bound.

#include <algorithm>
#include <cstdint>

#include "game/party_state.h"

namespace vellum::game {

// Gold stays within 0..2,000,000,000 so that no sum of two amounts can overflow. Money already
// above the bound (from a save) is never cut down by a change: the cap only stops a rise.
inline constexpr std::int64_t kMostGold = 2000000000;

inline void set_gold(party::Party& party, std::int64_t amount) {
    const std::int64_t highest = std::max<std::int64_t>(kMostGold, party.gold);
    party.gold = static_cast<std::int32_t>(std::clamp<std::int64_t>(amount, 0, highest));
}

inline void change_gold(party::Party& party, std::int64_t delta) {
    set_gold(party, std::int64_t{party.gold} + delta);
}

}  // namespace vellum::game
