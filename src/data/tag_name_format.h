#pragma once
// The ".tmn" lump: one 42-byte record a tag, the name the author gave it for the debug tag
// display. The builder writes and the player reads it by these names.

namespace vellum::data {

inline constexpr int kTagNameRecordBytes = 42;
inline constexpr int kTagNameMax = 20;

// A length word, then one character a word.
enum TagNameWord : int {
    kTagNameLength = 0,
    kTagNameFirst = 1,
};

static_assert(2 * (kTagNameFirst + kTagNameMax) <= kTagNameRecordBytes);

}  // namespace vellum::data
