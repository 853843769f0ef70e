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
    constexpr std::size_t kRowBytes = kWindowWidth * sizeof(std::uint32_t);
    for (int y = 0; y < kPageHeight; ++y) {
        const std::uint8_t* src = page.data() + y * kPageWidth;
        std::uint8_t* even = frame + static_cast<std::ptrdiff_t>(2 * y) * pitch;
        for (int x = 0; x < kPageWidth; ++x) {
            // Both halves of the block's top row in one store; memcpy keeps it free of
            // alignment and aliasing assumptions.
            const std::uint64_t c = colours[src[x]];
            const std::uint64_t pair = c | (c << 32);
            std::memcpy(even + 8 * x, &pair, sizeof pair);
        }
        std::memcpy(even + pitch, even, kRowBytes);
    }
}

}  // namespace vellum::platform
