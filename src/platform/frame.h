#pragma once
// The window's picture from a page: every page pixel becomes one 32-bit pixel (blue in the low
// byte, then green, red and an opaque top byte) through the palette, at the page's own size; the
// window scales the picture by a whole multiple when it shows it. The SDL window draws with
// this, and the benchmark measures the same code.

#include <array>
#include <cstdint>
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

// Page rows, inclusive; empty when last < first.
struct RowSpan {
    int first = 0;
    int last = -1;
    bool empty() const { return last < first; }
};

// What the window shows, and which of its rows a new page and palette change: a window need
// make and upload only those rows again, and nothing at all when nothing changed.
class ShownPicture {
  public:
    // The rows to make again for this page and palette, which become the shown ones; all of
    // them the first time.
    RowSpan show(PageView page, const Palette6& palette);
    const ArgbPalette& colours() const { return colours_; }

  private:
    std::vector<std::uint8_t> page_;  // empty until the first show
    Palette6 palette_{};
    ArgbPalette colours_{};
};

}  // namespace vellum::platform
