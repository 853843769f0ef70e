#include "platform/frame.h"

#include <cstring>

namespace vellum::platform {

ArgbPalette argb_palette(const Palette6& palette) {
    ArgbPalette colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = 0xFF000000u | (std::uint32_t{expand_6bit(palette[i * 3])} << 16) |
                     (std::uint32_t{expand_6bit(palette[i * 3 + 1])} << 8) |
                     std::uint32_t{expand_6bit(palette[i * 3 + 2])};
    }
    return colours;
}

void render_frame(PageView page, const ArgbPalette& colours, std::uint8_t* frame, int pitch) {
    for (int y = 0; y < kPageHeight; ++y) {
        const std::uint8_t* src = page.data() + y * kPageWidth;
        std::uint8_t* even = frame + static_cast<std::ptrdiff_t>(2 * y) * pitch;
        std::uint8_t* odd = even + pitch;
        for (int x = 0; x < kPageWidth; x += 2) {
            // Two page pixels make one 16-byte run of the window row, the same in both rows
            // of the block: writing the second row directly is cheaper than copying the first
            // back out of memory. memcpy keeps it free of alignment and aliasing assumptions.
            const std::uint32_t run[4] = {colours[src[x]], colours[src[x]], colours[src[x + 1]],
                                          colours[src[x + 1]]};
            std::memcpy(even + 8 * x, run, sizeof run);
            std::memcpy(odd + 8 * x, run, sizeof run);
        }
    }
}

}  // namespace vellum::platform
