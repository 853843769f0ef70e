#pragma once
// The ".pal" lump of 16-colour palettes: a header record whose first word marks this layout
// (without it the file is the old block of palettes), then one record a palette, sixteen
// colour indices two to a word. The builder writes and the player reads it by these names.

#include <cstdint>

namespace vellum::data {

inline constexpr int kPaletteRecordBytes = 16;
inline constexpr int kPaletteWords = kPaletteRecordBytes / 2;
inline constexpr std::int32_t kPaletteLayoutMark = 4444;

enum PaletteHeaderWord : int {
    kPaletteHeaderMark = 0,
    kPaletteHeaderHighest = 1,  // the highest palette number
};

static_assert(kPaletteHeaderHighest < kPaletteWords);

}  // namespace vellum::data
