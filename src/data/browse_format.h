#pragma once
// "browse.txt": what the game browser lists a game by, a 40-byte record for its title and
// one for its description. The builder writes it by these names; a browser will read it by
// them.

namespace vellum::data {

inline constexpr int kBrowseRecordBytes = 40;

enum BrowseRecord : int {
    kBrowseTitle = 0,
    kBrowseDescription = 1,
};
inline constexpr int kBrowseRecords = 2;

// A length word, then one character a byte.
inline constexpr int kBrowseLengthWord = 0;
inline constexpr int kBrowseTextByte = 2;
inline constexpr int kBrowseTextMax = 38;

static_assert(kBrowseTextByte + kBrowseTextMax == kBrowseRecordBytes);

}  // namespace vellum::data
