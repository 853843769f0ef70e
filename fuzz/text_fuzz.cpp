// draw_text and draw_outlined_text with a font of arbitrary words, as a ".fnt" lump gives
// them (possibly short), and arbitrary text at positions from the input.

#include <cstdint>
#include <cstring>
#include <string_view>

#include "display/boxes.h"
#include "display/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first eight bytes are fixed parameters: x in 0 and 1, y in 2 and 3, the text's length in
    // 4, and values shared by the drawing calls in 5 to 7.
    if (size < 8) return 0;
    std::int16_t x, y;
    std::memcpy(&x, data, 2);
    std::memcpy(&y, data + 2, 2);
    const std::size_t text_size = data[4] % 64;
    const std::uint8_t* rest = data + 8;
    const std::size_t rest_size = size - 8;
    // Text comes first and the font takes what follows: 100 bytes with data[4] = 70 give 6 bytes
    // of text and (92 - 6) / 2 = 43 font words.
    const std::size_t shown = text_size < rest_size ? text_size : rest_size;

    using namespace vellum;
    display::Video video;
    for (auto& p : video.pages) p.assign(display::kPageBytes, 0);
    display::TextState text;
    // Halving drops an odd last byte, so the high byte read for the last word still lies inside
    // the input.
    data::WordBuffer font((rest_size - shown) / 2, 0);
    for (std::size_t i = 0; i < font.size(); ++i) {
        font[i] = static_cast<std::int16_t>(rest[shown + 2 * i] | (rest[shown + 2 * i + 1] << 8));
    }
    display::set_font(text, font);
    display::set_text_colour(text, data[5], data[6]);
    const std::string_view s(reinterpret_cast<const char*>(rest), shown);
    display::draw_text(video, text, s, x, y, data[7] % 5);
    display::draw_outlined_text(video, text, s, y, x, data[5], 0);
    display::draw_box(video, x, y, data[5] - 128, data[6] - 128, data[7], 1);
    display::draw_box_translucent(video, y, x, data[6], data[5], data[7], 2);
    volatile int sink = display::center_text_x(s, x);
    (void)sink;
    return 0;
}
