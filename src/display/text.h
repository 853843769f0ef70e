#pragma once
// Text in the game's 8 x 8 font: plain, outlined, and centred.

#include <string_view>

#include "data/records.h"
#include "display/pages.h"

namespace vellum::display {

inline constexpr std::size_t kFontWords = 1024;
inline constexpr int kOutlineColour = 240;

struct TextState {
    TextState() = default;
    // The current font refers into a buffer; a copy would draw with the original's.
    TextState(const TextState&) = delete;
    TextState& operator=(const TextState&) = delete;

    // Four words to a character: column 2i of character c is the low byte of word 4c + i, column
    // 2i + 1 the high byte; bit r of a column is row r.
    data::WordBuffer font_buffer = data::WordBuffer(kFontWords, 0);
    // Drawing reads this directly, so words loaded into the buffer show at once.
    data::ConstWordSpan font;
    int foreground = 0;
    int background = 0;  // 0: transparent
};

void set_font(TextState& text, data::ConstWordSpan font);
void set_text_colour(TextState& text, int foreground, int background);

// Left to right in 8-pixel cells from (x, y), top-left, on the page, which becomes current. No
// clipping and no line breaks: a pixel past the right edge lands on the next row, and one
// outside the page is dropped.
void draw_text(Video& video, const TextState& text, std::string_view s, int x, int y, int page);

// The text in the given colour one pixel right of and below (x, y), ringed by colour 240. The
// text colours are left as (colour, 0).
void draw_outlined_text(Video& video, TextState& text, std::string_view s, int x, int y, int colour,
                        int page);

// The x that centres the text on centre_x, kept within 0 and 319 - 8n (which is -1 for 40
// characters).
int center_text_x(std::string_view s, int centre_x);

}  // namespace vellum::display
