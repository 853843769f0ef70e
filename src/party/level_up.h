#pragma once
// Experience a hero earns: the levels it reaches through the experience curve, counted in
// levels_gained for apply_level_ups to grow the hero by.

#include <cstdint>

#include "game/party_state.h"

namespace vellum::party {

inline constexpr int kHighestLevel = 99;

// Adds the experience to the slot's gathered experience and takes every level it pays for,
// up to level 99, where the rest stays gathered. A level or experience a save or a script left
// outside its range is held at the nearer limit first, never wrapped; an empty slot or one
// outside 0..40 is left alone. Returns the levels gained by this call.
int gain_experience(Party& party, int slot, std::int64_t experience);

}  // namespace vellum::party
