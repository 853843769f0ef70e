#include "party/level_up.h"

#include <algorithm>
#include <limits>

#include "party/party.h"

namespace vellum::party {
namespace {

constexpr std::int64_t kMostWord = std::numeric_limits<std::int32_t>::max();

std::int32_t held(std::int64_t value, std::int64_t low, std::int64_t high) {
    return static_cast<std::int32_t>(std::clamp(value, low, high));
}

}  // namespace

int gain_experience(Party& party, int slot, std::int64_t experience) {
    if (slot < 0 || slot >= kPartySlots) return 0;
    const auto s = static_cast<std::size_t>(slot);
    if (party.hero_ids[s] < 1) return 0;
    auto& level = party.hero_stats[s][kCurrent][kStatLevel];
    auto& gained = party.hero_stats[s][kMaximum][kStatLevel];
    auto& gathered = party.experience[s][0];
    auto& needed = party.experience[s][1];
    // A negative level would take billions of steps to climb, and a need below 1 would pay a
    // level for nothing: both are held where the curve itself keeps them.
    level = held(level, 0, std::max<std::int64_t>(level, 0));
    if (level >= kHighestLevel) return 0;
    if (needed < 1) needed = held(experience_to_next(level), 1, kMostWord);
    gathered = held(std::int64_t{gathered} + std::max<std::int64_t>(experience, 0), 0, kMostWord);
    int levels = 0;
    while (gathered >= needed && level < kHighestLevel) {
        gathered -= needed;
        ++level;
        ++levels;
        needed = held(experience_to_next(level), 1, kMostWord);
    }
    gained = held(std::int64_t{gained} + levels, 0, kHighestLevel);
    return levels;
}

}  // namespace vellum::party
