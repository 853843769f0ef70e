#pragma once
// Screens driven by keys that come from the input: eight taps, 80 ms apart, each one of four
// keys picked by two bits of two header bytes.

#include <cstdint>
#include <vector>

#include "platform/headless/timeline.h"

namespace vellum::fuzz {

inline std::vector<platform::TimelineEvent> key_taps(std::uint8_t first, std::uint8_t second,
                                                     const int (&keys)[4]) {
    std::vector<platform::TimelineEvent> events;
    for (int k = 0; k < 8; ++k) {
        const int choice = ((k < 4 ? first : second) >> (2 * (k % 4))) & 3;
        events.push_back({60 + 80 * k, platform::TimelineAction::Tap, keys[choice]});
    }
    return events;
}

}  // namespace vellum::fuzz
