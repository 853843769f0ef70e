#pragma once
// Reading text back off a page: whether a line in the built-in font stands there.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace vellum::test {

// Every set pixel of the text's glyphs, drawn with its top-left at (x, y), has the colour (and
// at least one pixel is set). Pixels left or right of the page are not looked at.
bool shows_text(std::span<const std::uint8_t> page, const std::string& text, int x, int y,
                int colour);

// The page a capture or screenshot file shows, top row first; empty when the file is not a
// whole 320 x 200 bitmap.
std::vector<std::uint8_t> bitmap_pixels(const std::filesystem::path& bmp);

struct Rgb {
    int r, g, b;
};
// The 256 colours the bitmap shows its pixels in (8 bits a component); empty as above.
std::vector<Rgb> bitmap_colours(const std::filesystem::path& bmp);

}  // namespace vellum::test
