#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "platform/frame.h"

namespace vellum::platform {
namespace {

TEST(WindowFrame, EveryPagePixelIsOnePicturePixelThroughThePalette) {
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
    page[7 * 320 + 6] = 2;  // the third of a run of four
    constexpr int kPitch = kPageWidth * 4 + 64;  // a texture may pad its rows
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(kPitch) * kPageHeight, 0xEE);
    render_picture(PageView(page.data(), kPageBytes), colours, picture.data(), kPitch);

    auto at = [&](int x, int y) {
        std::uint32_t v;
        std::memcpy(&v, picture.data() + y * kPitch + x * 4, 4);
        return v;
    };
    for (auto [x, y, c] : {std::tuple{0, 0, 1}, {319, 0, 2}, {5, 199, 3}, {6, 7, 2}, {1, 0, 0},
                           {318, 0, 0}, {4, 199, 0}, {6, 199, 0}, {5, 7, 0}, {7, 7, 0}}) {
        EXPECT_EQ(at(x, y), colours[c]) << x << ", " << y;
    }
    EXPECT_EQ(picture[kPageWidth * 4], 0xEE);  // the padding is left alone
}

// The window makes again only the rows a present changed, and nothing when nothing did.
TEST(WindowFrame, OnlyChangedRowsAreMadeAgain) {
    std::vector<std::uint8_t> page(kPageBytes);
    for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i * 7);
    Palette6 palette{};
    palette[5] = 40;
    const auto view = [&] { return PageView(page.data(), kPageBytes); };
    ShownPicture shown;
    const auto rows = [&] {
        const RowSpan r = shown.show(view(), palette);
        return std::pair{r.first, r.last};
    };
    EXPECT_EQ(rows(), std::pair(0, 199)) << "the first present";
    EXPECT_TRUE(shown.show(view(), palette).empty()) << "the same again";
    page[5 * 320 + 319] ^= 1;
    page[150 * 320] ^= 1;
    EXPECT_EQ(rows(), std::pair(5, 150));
    EXPECT_TRUE(shown.show(view(), palette).empty());
    palette[5] = 41;
    EXPECT_EQ(rows(), std::pair(0, 199)) << "new colours";
    EXPECT_EQ(shown.colours(), argb_palette(palette));

    // The rows made alone are those rows of the whole picture.
    constexpr int kPitch = kPageWidth * 4;
    std::vector<std::uint8_t> whole(static_cast<std::size_t>(kPitch) * kPageHeight);
    render_picture(view(), shown.colours(), whole.data(), kPitch);
    std::vector<std::uint8_t> part(static_cast<std::size_t>(kPitch) * 146, 0xEE);
    render_picture_rows(view(), shown.colours(), part.data(), kPitch, 5, 150);
    EXPECT_EQ(std::memcmp(part.data(), whole.data() + 5 * kPitch, part.size()), 0);
}

}  // namespace
}  // namespace vellum::platform
