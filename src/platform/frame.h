#pragma once
// The window's picture from a page: every page pixel becomes one 32-bit pixel (blue in the low
// byte, then green, red and an opaque top byte) through the palette, at the page's own size; the
// window scales the picture by a whole multiple when it shows it. The SDL window draws with
// this, and the benchmark measures the same code.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/platform.h"

namespace vellum::platform {

using ArgbPalette = std::array<std::uint32_t, 256>;

// Opaque ARGB8888 for each colour, components through expand_6bit.
ArgbPalette argb_palette(const Palette6& palette);

// Fills a kPageWidth x kPageHeight picture whose rows are pitch bytes apart (at least
// kPageWidth * 4, a multiple of 4).
void render_picture(PageView page, const ArgbPalette& colours, std::uint8_t* picture, int pitch);
// Page rows first to last only, into a picture whose first row is page row first.
void render_picture_rows(PageView page, const ArgbPalette& colours, std::uint8_t* picture,
                         int pitch, int first, int last);
// Columns left up to right of page row y, to where column left goes.
void render_picture_span(PageView page, const ArgbPalette& colours, std::uint8_t* pixels, int y,
                         int left, int right);

// What a present changes in the window's picture. The picture is kept as a ring of rows: page
// row y is picture row (y + offset) % kPageHeight. When the page scrolled up or down, the rows
// already made move by a new offset alone, and only the pixels that came into view or changed
// are made again; standing still, nothing is.
struct PictureUpdate {
    int offset = 0;
    std::array<bool, kPageHeight> remake{};  // by page row
    // The columns of each row to hand to the window, from left up to right: those that changed.
    std::array<std::int16_t, kPageHeight> left{};
    std::array<std::int16_t, kPageHeight> right{};
    int remade = 0;      // how many rows remake holds
    bool moved = false;  // the offset changed
    bool empty() const { return remade == 0 && !moved; }
    void remake_all() {
        remake.fill(true);
        left.fill(0);
        right.fill(kPageWidth);
        remade = kPageHeight;
    }
};

// Picture row p shows page row (p - offset) mod kPageHeight.
inline int page_row_of(int picture_row, int offset) {
    return (picture_row - offset + kPageHeight) % kPageHeight;
}

// What the window shows, and what a new page and palette change in it. The picture itself is
// kept here, in the window's pixel format and the ring's order, so that a present makes only
// the pixels that changed and the window copies out only the areas that hold them.
class ShownPicture {
  public:
    // Without a hint, a page scrolled by more than this many rows in one present is made again
    // whole.
    static constexpr int kMaxShift = 24;
    static constexpr int kPitch = kPageWidth * 4;

    // The rows to make again for this page and palette, and where each goes, which become the
    // shown ones; all of them the first time. scroll, when the game knows it, is how far the
    // page moved up since the last present (new row y shows what old row y + scroll did): then
    // no scroll is looked for. A wrong one costs time, never a wrong picture.
    PictureUpdate show(PageView page, const Palette6& palette,
                       std::optional<int> scroll = std::nullopt);
    const ArgbPalette& colours() const { return colours_; }
    int offset() const { return offset_; }
    // The shown page in the picture's order: its row p is picture row p (page row
    // page_row_of(p, offset())); all colour 0 before the first show.
    PageView ring() const { return PageView(page_.data(), kPageBytes); }
    // The picture, kPageHeight rows kPitch bytes apart, in the ring's order.
    const std::uint8_t* picture() const { return picture_.data(); }

  private:
    const std::uint8_t* shown_row(int y) const;  // page row y of the shown page
    // How many rows of the new page are rows of the shown one moved up by shift (new row y is
    // old row y + shift).
    int matches(PageView page, int shift) const;
    int find_shift(PageView page);
    void make_all(PageView page);

    std::vector<std::uint8_t> page_ = std::vector<std::uint8_t>(kPageBytes, 0);
    std::vector<std::uint8_t> picture_ =
        std::vector<std::uint8_t>(static_cast<std::size_t>(kPitch) * kPageHeight, 0);
    bool first_ = true;
    Palette6 palette_{};
    ArgbPalette colours_{};
    int offset_ = 0;
    int last_shift_ = 0;   // the scroll of the last present, most likely the next one
    int moved_shift_ = 0;  // the last scroll other than none
};

// Hands the window the areas of the picture an update changed, a run of consecutive picture
// rows at a time, each run as wide as the widest change in it: upload(first, count, left,
// width, pixels, pitch) with pixels where column left of picture row first is in the picture,
// its rows pitch bytes apart.
template <class Upload>
void upload_picture_rows(const ShownPicture& shown, const PictureUpdate& update,
                         Upload&& upload) {
    const auto row = [&](int p) { return static_cast<std::size_t>(page_row_of(p, update.offset)); };
    int p = 0;
    while (p < kPageHeight) {
        if (!update.remake[row(p)]) {
            ++p;
            continue;
        }
        int end = p;
        int left = kPageWidth;
        int right = 0;
        while (end < kPageHeight && update.remake[row(end)]) {
            left = std::min<int>(left, update.left[row(end)]);
            right = std::max<int>(right, update.right[row(end)]);
            ++end;
        }
        if (left < right) {
            upload(p, end - p, left, right - left,
                   shown.picture() + static_cast<std::ptrdiff_t>(p) * ShownPicture::kPitch +
                       left * 4,
                   ShownPicture::kPitch);
        }
        p = end;
    }
}

}  // namespace vellum::platform
