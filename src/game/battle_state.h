#pragma once
// What the battles keep: today the formation sets' frequencies, which the game's data gives once
// and random battles will read.

#include <array>

#include "data/formation_set_format.h"

namespace vellum::battle {

struct BattleData {
    // Word 0 of each formation set: how often its battles come.
    std::array<int, data::kFormationSets> formation_set_frequencies{};
};

}  // namespace vellum::battle
