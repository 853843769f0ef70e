/*
 * Draws strings from a bitmap font straight into a page's bytes. The setters store the font and
 * colours in the TextState, and draw_text reads them at each call, so they must be set before it.
 * Outlined text is five draw_text passes that change the stored colours on the way.
 */
#include "display/text.h"

#include <algorithm>

namespace vellum::display {

void set_font(TextState& text, data::ConstWordSpan font) {
    text.font = font;
}

void set_text_colour(TextState& text, int foreground, int background) {
    text.foreground = foreground;
    text.background = background;
}

void draw_text(Video& video, const TextState& text, std::string_view s, int x, int y, int page) {
    const auto pixels = page_pixels(video, page);
    if (pixels.empty()) return;
    video.current_page = page;
    const auto fg = static_cast<std::uint8_t>(text.foreground);
    const auto bg = static_cast<std::uint8_t>(text.background);
    // A negative background is see-through as well, not only 0.
    const bool opaque = text.background > 0;
    const auto page_size = static_cast<std::int64_t>(pixels.size());
    std::int64_t column_x = x;
    for (const char ch : s) {
        // Through unsigned char, so that a character above 127 picks glyph 128 to 255 instead of a
        // negative index.
        const auto c = static_cast<std::size_t>(static_cast<unsigned char>(ch));
        for (std::size_t col = 0; col < 8; ++col, ++column_x) {
            // A short font buffer has no glyph for the character: its columns are empty.
            const std::size_t word_at = 4 * c + col / 2;
            const auto word =
                word_at < text.font.size() ? static_cast<std::uint32_t>(text.font[word_at]) : 0u;
            const unsigned bits = (col % 2 == 0 ? word : word >> 8) & 0xFF;
            if (bits == 0 && !opaque) continue;
            for (int row = 0; row < 8; ++row) {
                const bool set = (bits >> row) & 1;
                if (!set && !opaque) continue;
                const std::int64_t at =
                    (static_cast<std::int64_t>(y) + row) * kPageWidth + column_x;
                if (at >= 0 && at < page_size) pixels[static_cast<std::size_t>(at)] = set ? fg : bg;
            }
        }
    }
}

void draw_outlined_text(Video& video, TextState& text, std::string_view s, int x, int y, int colour,
                        int page) {
    // The ring goes down first, left, top, right and bottom, so that the middle pass lands over
    // it; background 0 keeps each pass from wiping the others.
    set_text_colour(text, kOutlineColour, 0);
    draw_text(video, text, s, x, y + 1, page);
    draw_text(video, text, s, x + 1, y, page);
    draw_text(video, text, s, x + 2, y + 1, page);
    draw_text(video, text, s, x + 1, y + 2, page);
    set_text_colour(text, colour, 0);
    draw_text(video, text, s, x + 1, y + 1, page);
}

int center_text_x(std::string_view s, int centre_x) {
    const auto n = static_cast<std::int64_t>(s.size());
    const std::int64_t x = std::max<std::int64_t>(centre_x - 4 * n, 0);
    // The right limit is applied last and wins: 5 characters centred on 310 give 290, then 279.
    return static_cast<int>(std::min<std::int64_t>(x, 319 - 8 * n));
}

}  // namespace vellum::display
