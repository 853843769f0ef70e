#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/frame.h"

namespace vellum::platform {
namespace {

TEST(WindowFrame, EveryPagePixelIsATwoByTwoBlockThroughThePalette) {
    Palette6 palette{};
    palette[3 * 1 + 0] = 63;
    palette[3 * 2 + 1] = 32;
    palette[3 * 3 + 2] = 1;
    const ArgbPalette colours = argb_palette(palette);
    EXPECT_EQ(colours[0], 0xFF000000u);
    EXPECT_EQ(colours[1], 0xFFFF0000u);
    EXPECT_EQ(colours[2], 0xFF008200u);
    EXPECT_EQ(colours[3], 0xFF000004u);

    std::vector<std::uint8_t> page(kPageBytes, 0);
    page[0] = 1;
    page[319] = 2;
    page[199 * 320 + 5] = 3;
    constexpr int kPitch = kWindowWidth * 4 + 64;  // a texture may pad its rows
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(kPitch) * kWindowHeight, 0xEE);
    render_frame(PageView(page.data(), kPageBytes), colours, frame.data(), kPitch);

    auto at = [&](int x, int y) {
        std::uint32_t v;
        std::memcpy(&v, frame.data() + y * kPitch + x * 4, 4);
        return v;
    };
    for (auto [x, y, c] : {std::tuple{0, 0, 1}, {638, 0, 2}, {10, 398, 3}, {2, 0, 0}}) {
        EXPECT_EQ(at(x, y), colours[c]) << x << ", " << y;
        EXPECT_EQ(at(x + 1, y), colours[c]);
        EXPECT_EQ(at(x, y + 1), colours[c]);
        EXPECT_EQ(at(x + 1, y + 1), colours[c]);
    }
    EXPECT_EQ(at(12, 398), colours[0]);
    EXPECT_EQ(frame[kWindowWidth * 4], 0xEE);  // the padding is left alone
}

}  // namespace
}  // namespace vellum::platform
