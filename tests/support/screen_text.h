#pragma once
// Reading text back off a page: whether a line in the built-in font stands there.

#include <cstdint>
#include <span>
#include <string>

namespace vellum::test {

// Every set pixel of the text's glyphs, drawn with its top-left at (x, y), has the colour (and
// at least one pixel is set). Pixels left or right of the page are not looked at.
bool shows_text(std::span<const std::uint8_t> page, const std::string& text, int x, int y,
                int colour);

}  // namespace vellum::test
