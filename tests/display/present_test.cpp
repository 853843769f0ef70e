#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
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

// The window keeps the picture as a ring of rows (see PictureUpdate); this plays the window,
// applying every update to such a ring, and reads the ring back in page order.
struct RingWindow {
    ShownPicture shown;
    std::vector<std::uint8_t> ring = std::vector<std::uint8_t>(kPageBytes * 4, 0xEE);
    int offset = 0;

    PictureUpdate present(const std::vector<std::uint8_t>& page, const Palette6& palette,
                          std::optional<int> scroll = std::nullopt) {
        const PictureUpdate update = shown.show(PageView(page.data(), kPageBytes), palette, scroll);
        upload_picture_rows(shown, update,
                            [&](int first, int count, int left, int width,
                                const std::uint8_t* pixels, int pitch) {
                                EXPECT_GE(first, 0);
                                EXPECT_LE(first + count, kPageHeight);
                                EXPECT_GE(left, 0);
                                EXPECT_LE(left + width, kPageWidth);
                                for (int r = 0; r < count; ++r) {
                                    std::memcpy(ring.data() + (first + r) * kPageWidth * 4 +
                                                    left * 4,
                                                pixels + r * pitch,
                                                static_cast<std::size_t>(width) * 4);
                                }
                            });
        offset = update.offset;
        return update;
    }
    std::vector<std::uint8_t> in_page_order() const {
        std::vector<std::uint8_t> picture(ring.size());
        for (int y = 0; y < kPageHeight; ++y) {
            const int p = (y + offset) % kPageHeight;
            std::memcpy(picture.data() + y * kPageWidth * 4, ring.data() + p * kPageWidth * 4,
                        kPageWidth * 4);
        }
        return picture;
    }
};

std::vector<int> remade_rows(const PictureUpdate& update) {
    std::vector<int> rows;
    for (int y = 0; y < kPageHeight; ++y) {
        if (update.remake[static_cast<std::size_t>(y)]) rows.push_back(y);
    }
    EXPECT_EQ(static_cast<int>(rows.size()), update.remade);
    return rows;
}

// Every row of the page different from every other, as a map is.
std::vector<std::uint8_t> varied_page(int seed) {
    std::vector<std::uint8_t> page(kPageBytes);
    for (std::size_t i = 0; i < page.size(); ++i) {
        page[i] = static_cast<std::uint8_t>((i + static_cast<std::size_t>(seed)) * 7 +
                                            (i + static_cast<std::size_t>(seed)) / 320 * 3);
    }
    return page;
}

// The window makes again only the rows a present changed, and nothing when nothing did.
TEST(WindowFrame, OnlyChangedRowsAreMadeAgain) {
    std::vector<std::uint8_t> page = varied_page(0);
    Palette6 palette{};
    palette[5] = 40;
    RingWindow window;
    EXPECT_EQ(window.present(page, palette).remade, kPageHeight) << "the first present";
    EXPECT_TRUE(window.present(page, palette).empty()) << "the same again";
    page[5 * 320 + 319] ^= 1;
    page[150 * 320] ^= 1;
    const PictureUpdate two = window.present(page, palette);
    EXPECT_EQ(remade_rows(two), (std::vector{5, 150}));
    // Only the pixels that changed.
    EXPECT_EQ(two.left[5], 319);
    EXPECT_EQ(two.right[5], 320);
    EXPECT_EQ(two.left[150], 0);
    EXPECT_EQ(two.right[150], 1);
    EXPECT_TRUE(window.present(page, palette).empty());
    palette[5] = 41;
    EXPECT_EQ(window.present(page, palette).remade, kPageHeight) << "new colours";
    EXPECT_EQ(window.shown.colours(), argb_palette(palette));

    // The rows made alone are those rows of the whole picture.
    constexpr int kPitch = kPageWidth * 4;
    std::vector<std::uint8_t> whole(static_cast<std::size_t>(kPitch) * kPageHeight);
    render_picture(PageView(page.data(), kPageBytes), window.shown.colours(), whole.data(),
                   kPitch);
    std::vector<std::uint8_t> part(static_cast<std::size_t>(kPitch) * 146, 0xEE);
    render_picture_rows(PageView(page.data(), kPageBytes), window.shown.colours(), part.data(),
                        kPitch, 5, 150);
    EXPECT_EQ(std::memcmp(part.data(), whole.data() + 5 * kPitch, part.size()), 0);
    EXPECT_EQ(window.in_page_order(), whole);
}

// A page that scrolled up or down has its rows already made moved, not made again: only those
// that came into view or changed are. Whatever the scrolls, the picture is the page's.
TEST(WindowFrame, AScrolledPageMakesOnlyTheRowsThatCameIntoView) {
    Palette6 palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i % 64);
    // The page shows a tall world from row top; a figure that stays in the middle of the page
    // is drawn over rows 90 to 109 when figure is set.
    std::vector<std::uint8_t> world(static_cast<std::size_t>(kPageWidth) * 600);
    for (std::size_t i = 0; i < world.size(); ++i) {
        world[i] = static_cast<std::uint8_t>(i * 7 + i / 320 * 3);
    }
    const auto page_at = [&](int top, bool figure) {
        std::vector<std::uint8_t> page(world.begin() + top * kPageWidth,
                                       world.begin() + (top + kPageHeight) * kPageWidth);
        if (figure) {
            for (int y = 90; y < 110; ++y) {
                page[static_cast<std::size_t>(y * 320 + 150 + top % 7)] = 0;
            }
        }
        return page;
    };
    // The rows made again, as inclusive ranges; {{0, 199}} is all of them.
    struct Step {
        int top;
        bool figure;
        std::vector<std::pair<int, int>> remade;
    };
    const Step steps[] = {
        {200, false, {{0, 199}}},              // the first present
        {204, false, {{196, 199}}},            // walking down: four new rows at the bottom
        {208, true, {{90, 109}, {196, 199}}},  // and the figure appears
        // The last scroll again; the figure moved with the page, so it is drawn anew where it
        // is and where it was.
        {212, true, {{86, 109}, {196, 199}}},
        {212, true, {}},                      // standing
        {208, true, {{0, 3}, {90, 113}}},     // back up
        {190, false, {{0, 17}, {108, 127}}},  // a longer scroll, found by searching
        {400, false, {{0, 199}}},             // too far: all of it
        {219, false, {{0, 199}}},
        {200, false, {{0, 18}}},  // up by 19
        {200, false, {}},
    };
    // Without a hint the window finds each scroll; told it, as the game tells it, the same rows
    // are made; told a wrong one, more are, and the picture is still the page's.
    enum class Hint { None, True, Wrong };
    for (const Hint hint : {Hint::None, Hint::True, Hint::Wrong}) {
        RingWindow window;
        int previous_top = 0;
        for (const Step& step : steps) {
            const auto page = page_at(step.top, step.figure);
            std::optional<int> scroll;
            if (hint != Hint::None && &step != &steps[0]) {
                scroll = step.top - previous_top + (hint == Hint::Wrong ? 3 : 0);
            }
            previous_top = step.top;
            const PictureUpdate update = window.present(page, palette, scroll);
            std::vector<int> expected;
            for (auto [from, to] : step.remade) {
                for (int y = from; y <= to; ++y) expected.push_back(y);
            }
            const std::vector<int> remade = remade_rows(update);
            // Past the longest scroll looked for, the true one keeps rows the search does not.
            const bool found = !scroll || std::abs(*scroll) <= ShownPicture::kMaxShift;
            if (hint == Hint::None || (hint == Hint::True && found)) {
                EXPECT_EQ(remade, expected) << "top " << step.top;
            } else if (hint == Hint::True) {
                EXPECT_LE(remade.size(), expected.size()) << "top " << step.top;
            }
            std::vector<std::uint8_t> whole(kPageBytes * 4);
            render_picture(PageView(page.data(), kPageBytes), window.shown.colours(),
                           whole.data(), kPageWidth * 4);
            EXPECT_EQ(window.in_page_order(), whole) << "top " << step.top;
        }
        // A window that lost its picture copies all of it out again.
        PictureUpdate all;
        all.remake_all();
        std::vector<std::uint8_t> again(window.ring.size());
        upload_picture_rows(window.shown, all,
                            [&](int first, int count, int left, int width,
                                const std::uint8_t* pixels, int pitch) {
                                for (int r = 0; r < count; ++r) {
                                    std::memcpy(again.data() + (first + r) * pitch + left * 4,
                                                pixels + r * pitch,
                                                static_cast<std::size_t>(width) * 4);
                                }
                            });
        EXPECT_EQ(again, window.ring);
    }
}

// Random pages under random edits and scrolls, told and not told: after every present the
// picture is the shown page through the palette, in the ring's order; each row made again is
// handed out from exactly its first to past its last changed pixel (all of it when it came into
// view); and the areas handed out make the window's ring the page's picture.
TEST(WindowFrame, EveryPresentOfRandomEditsMakesExactlyWhatChanged) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 random(seed);
        const auto below = [&](int n) {
            return static_cast<int>(random() % static_cast<unsigned>(n));
        };
        // Few colours as often as many, so that edits often leave pixels as they were.
        const auto colour = [&](bool few) {
            return static_cast<std::uint8_t>(few ? below(3) : below(256));
        };
        Palette6 palette{};
        for (auto& c : palette) c = static_cast<std::uint8_t>(below(64));
        std::vector<std::uint8_t> page(kPageBytes);
        for (auto& p : page) p = colour(false);
        RingWindow window;
        std::vector<std::uint8_t> before = page;
        std::optional<int> scroll;
        bool recoloured = false;
        for (int step = 0; step < 300; ++step) {
            const int old_offset = window.shown.offset();
            const PictureUpdate update = window.present(page, palette, scroll);
            const std::string where =
                "seed " + std::to_string(seed) + " step " + std::to_string(step);
            ASSERT_EQ(update.offset, window.shown.offset()) << where;

            // The picture and the shown page, both in the ring's order.
            std::vector<std::uint8_t> ring_page(kPageBytes);
            for (int p = 0; p < kPageHeight; ++p) {
                std::memcpy(ring_page.data() + p * kPageWidth,
                            page.data() + page_row_of(p, update.offset) * kPageWidth, kPageWidth);
            }
            ASSERT_TRUE(std::equal(ring_page.begin(), ring_page.end(), window.shown.ring().begin()))
                << where;
            std::vector<std::uint8_t> picture(kPageBytes * 4);
            render_picture(PageView(ring_page.data(), kPageBytes), window.shown.colours(),
                           picture.data(), ShownPicture::kPitch);
            ASSERT_EQ(std::memcmp(picture.data(), window.shown.picture(), picture.size()), 0)
                << where;
            // What the window shows, from what was handed out alone.
            std::vector<std::uint8_t> whole(kPageBytes * 4);
            render_picture(PageView(page.data(), kPageBytes), window.shown.colours(), whole.data(),
                           kPageWidth * 4);
            ASSERT_EQ(window.in_page_order(), whole) << where;

            // The first present and new colours make all of it. Otherwise the scroll taken is
            // how far the ring turned: every scroll here is shorter than half a page.
            const bool all = step == 0 || recoloured;
            const int turned = all ? 0 : (update.offset - old_offset + kPageHeight) % kPageHeight;
            const int shift = turned > kPageHeight / 2 ? turned - kPageHeight : turned;
            if (!all) {
                EXPECT_EQ(update.moved, shift != 0) << where;
            }
            int remade = 0;
            for (int y = 0; y < kPageHeight; ++y) {
                const auto i = static_cast<std::size_t>(y);
                remade += update.remake[i];
                const int from = y + shift;
                int left = 0;
                int right = kPageWidth;
                if (!all && from >= 0 && from < kPageHeight) {
                    left = kPageWidth;
                    right = 0;
                    for (int x = 0; x < kPageWidth; ++x) {
                        if (page[i * kPageWidth + static_cast<std::size_t>(x)] !=
                            before[static_cast<std::size_t>(from * kPageWidth + x)]) {
                            left = std::min(left, x);
                            right = x + 1;
                        }
                    }
                }
                if (left >= right) {
                    EXPECT_FALSE(update.remake[i]) << where << " row " << y;
                    continue;
                }
                ASSERT_TRUE(update.remake[i]) << where << " row " << y;
                EXPECT_EQ(update.left[i], left) << where << " row " << y;
                EXPECT_EQ(update.right[i], right) << where << " row " << y;
            }
            EXPECT_EQ(update.remade, remade) << where;
            before = page;

            // The next page: a scroll, told, told wrong or not told, and edits over it.
            scroll.reset();
            if (below(3) == 0) {
                const int by =
                    (below(2) == 0 ? 1 : -1) * (below(4) == 0 ? 1 + below(90) : 1 + below(30));
                std::vector<std::uint8_t> moved(kPageBytes);
                for (int y = 0; y < kPageHeight; ++y) {
                    const int from = y + by;
                    for (int x = 0; x < kPageWidth; ++x) {
                        moved[static_cast<std::size_t>(y * kPageWidth + x)] =
                            from >= 0 && from < kPageHeight
                                ? page[static_cast<std::size_t>(from * kPageWidth + x)]
                                : colour(false);
                    }
                }
                page = moved;
                const int hint = below(4);
                if (hint == 1 || hint == 2) scroll = by;
                if (hint == 3) scroll = by + (below(2) == 0 ? 1 : -1) * (1 + below(8));
            }
            for (int edits = below(6); edits > 0; --edits) {
                const bool few = below(2) == 0;
                const int y = below(kPageHeight);
                std::uint8_t* row = page.data() + y * kPageWidth;
                switch (below(4)) {
                    case 0:
                        row[below(kPageWidth)] = colour(few);
                        break;
                    case 1:
                        for (int x = 0, n = 1 + below(40); x < n; ++x) row[x] = colour(few);
                        break;
                    case 2:
                        for (int x = kPageWidth - 1 - below(40); x < kPageWidth; ++x) {
                            row[x] = colour(few);
                        }
                        break;
                    default:
                        for (int x = 0; x < kPageWidth; ++x) row[x] = colour(few);
                        break;
                }
            }
            recoloured = below(40) == 0;
            if (recoloured) palette[static_cast<std::size_t>(below(768))] ^= 1;
        }
    }
}

}  // namespace
}  // namespace vellum::platform
