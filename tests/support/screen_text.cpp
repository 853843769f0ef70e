/*
 * Checks what a test game drew, either on a page in memory or in a saved bitmap. shows_text
 * compares a page with the glyphs of the built-in font, and the bitmap readers turn a file into a
 * palette and a page of the same 320 x 200 layout, which can be handed to shows_text.
 */
#include "support/screen_text.h"

#include "display/font.h"
#include "support/temp_dir.h"

namespace vellum::test {

bool shows_text(std::span<const std::uint8_t> page, const std::string& text, int x, int y,
                int colour) {
    const auto& font = display::builtin_font();
    int lit = 0;
    for (std::size_t n = 0; n < text.size(); ++n) {
        const auto c = static_cast<std::size_t>(static_cast<unsigned char>(text[n]));
        for (int column = 0; column < 8; ++column) {
            const auto word =
                static_cast<std::uint32_t>(font[4 * c + static_cast<std::size_t>(column / 2)]);
            // A glyph is four words of two columns each, the even column in the low byte and bit 0
            // at the top: column 5 is the high byte of word 2.
            const unsigned bits = (column % 2 ? word >> 8 : word) & 0xFF;
            for (int row = 0; row < 8; ++row) {
                if (!(bits >> row & 1)) continue;
                const int px = x + 8 * static_cast<int>(n) + column;
                if (px < 0 || px >= 320) continue;
                const auto at = static_cast<std::size_t>((y + row) * 320 + px);
                // A set pixel above the page gives a negative offset, which becomes huge as a
                // size_t and fails here too.
                if (at >= page.size() || page[at] != colour) return false;
                ++lit;
            }
        }
    }
    // Empty text, or text whose glyphs have no set pixel, counts as not shown.
    return lit > 0;
}

namespace {
// The parts add up: 54 + 4 * 256 = 1078, and 1078 + 320 * 200 = 65078.
constexpr std::size_t kFileSize = 65078;
constexpr std::size_t kColoursAt = 54;
constexpr std::size_t kPixelsAt = 1078;
}  // namespace

std::vector<Rgb> bitmap_colours(const std::filesystem::path& bmp) {
    const std::string bytes = read_file(bmp);
    if (bytes.size() != kFileSize) return {};
    std::vector<Rgb> colours(256);
    // Blue, green, red and a spare byte per colour.
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    for (std::size_t c = 0; c < 256; ++c) {
        const std::size_t at = kColoursAt + 4 * c;
        colours[c] = {byte(at + 2), byte(at + 1), byte(at)};
    }
    return colours;
}

std::vector<std::uint8_t> bitmap_pixels(const std::filesystem::path& bmp) {
    const std::string bytes = read_file(bmp);
    if (bytes.size() != kFileSize) return {};
    std::vector<std::uint8_t> pixels(64000);
    // Bitmap rows run bottom-up.
    for (std::size_t y = 0; y < 200; ++y) {
        for (std::size_t x = 0; x < 320; ++x) {
            pixels[y * 320 + x] = static_cast<std::uint8_t>(bytes[kPixelsAt + (199 - y) * 320 + x]);
        }
    }
    return pixels;
}

}  // namespace vellum::test
