/*
 * Finds a flag by splitting its bit number into a 16-bit element and a position inside it. Reads,
 * writes and tag conditions share one bounds check, so a position outside the buffer never touches
 * memory.
 */
#include "data/bits.h"

#include <string>

#include "data/debug_log.h"

namespace vellum::data {
namespace {

// The element holding the bit, or -1 when it lies outside a buffer of the given size.
std::int64_t element_of(std::size_t size, std::int64_t word, std::int64_t bit) {
    // Division truncates toward zero, so bit -3 would pass as element 0 and then give a negative
    // shift count.
    if (bit < 0) return -1;
    // Word 20 with bit 35 gives element 22, and the callers then use bit 3 of it.
    const std::int64_t index = word + bit / 16;
    if (index < 0 || index >= static_cast<std::int64_t>(size)) return -1;
    return index;
}

}  // namespace

int read_bit(ConstWordSpan buffer, std::int64_t word, std::int64_t bit) {
    const std::int64_t index = element_of(buffer.size(), word, bit);
    if (index < 0) return 0;
    return (buffer[static_cast<std::size_t>(index)] >> (bit % 16)) & 1;
}

void set_bit(WordSpan buffer, std::int64_t word, std::int64_t bit, std::int64_t value) {
    const std::int64_t index = element_of(buffer.size(), word, bit);
    if (index < 0) {
        const auto upper_bound = static_cast<std::int64_t>(buffer.size()) - 1;
        debug_log("setbit overflow: ub " + std::to_string(upper_bound) + ", w " +
                  std::to_string(word) + ", b " + std::to_string(bit));
        return;
    }
    auto& element = buffer[static_cast<std::size_t>(index)];
    const std::int32_t mask = std::int32_t{1} << (bit % 16);
    if (value == 1) {
        element |= mask;
    } else {
        element &= ~mask;
    }
}

int check_tag(const TagSet& tags, std::int64_t condition, int default_value) {
    if (condition == 0) return default_value;
    if (condition == 1) return 0;
    if (condition == -1) return -1;
    // Tags past 2047 lie outside the set and read as off: condition 2048 gives 0, and -2048 gives
    // -1.
    if (condition > 1) return read_bit(tags, 0, condition) ? -1 : 0;
    return read_bit(tags, 0, -condition) ? 0 : -1;
}

}  // namespace vellum::data
