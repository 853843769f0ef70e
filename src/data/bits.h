#pragma once
// Flags live as bits in word buffers: bit B of a set that begins at element W is bit B mod 16 of
// element W + B div 16. The game's 2048 tags are one such set.

#include <array>
#include <cstdint>

#include "data/records.h"

namespace vellum::data {

inline constexpr int kTagCount = 2048;
using TagSet = std::array<std::int32_t, kTagCount / 16>;

// 1 when the bit is set, else 0. A bit outside the buffer reads as 0.
int read_bit(ConstWordSpan buffer, std::int64_t word, std::int64_t bit);

// Sets the bit when value is exactly 1 and clears it for any other value. A bit outside the
// buffer changes nothing and is written to the debug log.
void set_bit(WordSpan buffer, std::int64_t word, std::int64_t bit, std::int64_t value);

// The tag condition: 0 gives the default, 1 is never true (tag 1 is always off), -1 always
// true, n > 1 tag n on, n < -1 tag -n off. True is -1, false 0.
int check_tag(const TagSet& tags, std::int64_t condition, int default_value);

}  // namespace vellum::data
