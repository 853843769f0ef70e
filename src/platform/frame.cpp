#include "platform/frame.h"

#include <algorithm>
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

void render_picture(PageView page, const ArgbPalette& colours, std::uint8_t* picture,
                    int pitch) {
    render_picture_rows(page, colours, picture, pitch, 0, kPageHeight - 1);
}

void render_picture_rows(PageView page, const ArgbPalette& colours, std::uint8_t* picture,
                         int pitch, int first, int last) {
    for (int y = std::max(first, 0); y <= std::min(last, kPageHeight - 1); ++y) {
        const std::uint8_t* src = page.data() + y * kPageWidth;
        std::uint8_t* dst = picture + static_cast<std::ptrdiff_t>(y - first) * pitch;
        // Four pixels to a store; memcpy keeps it free of alignment and aliasing assumptions.
        for (int x = 0; x < kPageWidth; x += 4) {
            const std::uint32_t run[4] = {colours[src[x]], colours[src[x + 1]], colours[src[x + 2]],
                                          colours[src[x + 3]]};
            std::memcpy(dst + 4 * x, run, sizeof run);
        }
    }
}

RowSpan ShownPicture::show(PageView page, const Palette6& palette) {
    const auto row = [](const std::uint8_t* p, int y) { return p + y * kPageWidth; };
    if (page_.size() != kPageBytes || palette != palette_) {
        palette_ = palette;
        colours_ = argb_palette(palette);
        page_.assign(page.begin(), page.end());
        return {0, kPageHeight - 1};
    }
    // Rows compare at the speed of a copy; making a row again costs several times that.
    int first = 0;
    while (first < kPageHeight &&
           std::memcmp(row(page_.data(), first), row(page.data(), first), kPageWidth) == 0) {
        ++first;
    }
    if (first == kPageHeight) return {};
    int last = kPageHeight - 1;
    while (std::memcmp(row(page_.data(), last), row(page.data(), last), kPageWidth) == 0) --last;
    std::memcpy(page_.data() + first * kPageWidth, row(page.data(), first),
                static_cast<std::size_t>(last - first + 1) * kPageWidth);
    return {first, last};
}

}  // namespace vellum::platform
