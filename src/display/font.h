#pragma once
// The font the player draws with before a game's own ".fnt" lump is loaded: the game browser
// and the "Loading..." line.

#include <array>
#include <cstdint>

namespace vellum::display {

// 1024 words, four to a character: column 2i of character c is the low byte of word 4c + i and
// column 2i + 1 its high byte; bit r of a column byte is row r, row 0 at the top. Words are
// sign-extended as if read from a file. Characters 32 to 126 have glyphs; the rest are blank.
const std::array<std::int32_t, 1024>& builtin_font();

}  // namespace vellum::display
