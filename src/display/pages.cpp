/*
 * Keeps the bytes of the pages, draws plain shapes into them and passes one of them to the
 * platform to be shown. Drawing functions take their pixels from the writable page_pixels, which
 * raises the page's write count, while reads go through the const one and leave it alone. Drawing
 * stays off the screen until present_page runs or copy_page targets the shown page. open_display
 * comes first, since drawing, copying and presenting return early on empty pages.
 */
#include "display/pages.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vellum::display {
namespace {

// The visible part of a rectangle: the clip rectangle, and never more than the page, whatever
// set_clip was given.
struct Area {
    int x0, x1, y0, y1;  // inclusive
    bool empty() const { return x0 > x1 || y0 > y1; }
};

// The right and bottom edges are worked out in 64 bits so that a large x plus width cannot
// overflow. With the default clip, x = -5 and width 20 give right = 14, so columns 0 to 14 remain.
// A width of 0 puts right at x - 1, which leaves the area empty.
Area visible(const ClipRect& clip, int x, int y, int width, int height) {
    const auto right = static_cast<std::int64_t>(x) + width - 1;
    const auto bottom = static_cast<std::int64_t>(y) + height - 1;
    Area s;
    s.x0 = std::max({x, clip.x1, 0});
    s.y0 = std::max({y, clip.y1, 0});
    s.x1 = static_cast<int>(std::min<std::int64_t>({right, clip.x2, kPageWidth - 1}));
    s.y1 = static_cast<int>(std::min<std::int64_t>({bottom, clip.y2, kPageHeight - 1}));
    return s;
}

// Does no range check, so put_pixel and get_pixel test the result: x = -1, y = 1 gives 319, the
// last pixel of row 0.
std::int64_t pixel_offset(int x, int y) {
    return static_cast<std::int64_t>(y) * kPageWidth + x;
}

}  // namespace

bool display_open(const Video& video) {
    return !video.pages[0].empty();
}

std::span<std::uint8_t> page_pixels(Video& video, int p) {
    if (p < 0 || p >= kPageCount) return {};
    ++video.page_writes[static_cast<std::size_t>(p)];
    return video.pages[static_cast<std::size_t>(p)];
}

std::span<const std::uint8_t> page_pixels(const Video& video, int p) {
    if (p < 0 || p >= kPageCount) return {};
    return video.pages[static_cast<std::size_t>(p)];
}

void open_display(Video& video, platform::Platform& platform) {
    for (auto& page : video.pages) page.assign(kPageBytes, 0);
    // The assign above writes the pages without page_pixels, so the writes are counted by hand.
    for (auto& writes : video.page_writes) ++writes;
    video.clip = ClipRect{};
    platform.open_window(video.fullscreen);
    video.show_page = 0;
    video.current_page = 0;
    platform.show_mouse_pointer(false);
}

void close_display(Video& video) {
    for (auto& writes : video.page_writes) ++writes;
    video.map_bands.clear();
    video.map_bands.shrink_to_fit();
    for (auto& page : video.pages) {
        page.clear();
        page.shrink_to_fit();
    }
}

void present_page(Video& video, platform::Platform& platform, int p) {
    const auto pixels = page_pixels(std::as_const(video), p);
    if (pixels.size() != kPageBytes) return;
    video.show_page = p;
    auto& drawn = video.map_top[static_cast<std::size_t>(p)];
    video.presented_scroll.reset();
    // A scroll is known only when this present and the one before both had a map top: 104 now
    // after 100 gives 4. The platform is told before the page itself arrives.
    if (drawn && video.presented_map_top) {
        video.presented_scroll = *drawn - *video.presented_map_top;
        platform.expect_scroll(*video.presented_scroll);
    }
    // drawn refers into map_top, so its value is saved before the reset. Presenting the page again
    // without drawing the map then reports no scroll.
    video.presented_map_top = drawn;
    drawn.reset();
    platform.present(platform::PageView(pixels.data(), kPageBytes), video.displayed_palette);
}

void apply_palette(const Video& video, platform::Platform& platform) {
    const auto pixels = page_pixels(video, video.show_page);
    if (pixels.size() != kPageBytes) return;
    // Goes to the platform directly rather than through present_page, so the map tops and the
    // scroll stay as they were.
    platform.present(platform::PageView(pixels.data(), kPageBytes), video.displayed_palette);
}

void copy_page(Video& video, platform::Platform& platform, int source, int destination) {
    const auto from = page_pixels(std::as_const(video), source);
    const auto to = page_pixels(video, destination);
    if (from.size() != kPageBytes || to.size() != kPageBytes) return;
    // memcpy must not be given overlapping ranges, so a page copied onto itself is left alone, but
    // still presented when it is the shown one.
    if (source != destination) std::memcpy(to.data(), from.data(), kPageBytes);
    if (destination == video.show_page) present_page(video, platform, destination);
}

void clear_page(Video& video, int p) {
    const auto pixels = page_pixels(video, p);
    if (pixels.empty()) return;
    std::fill(pixels.begin(), pixels.end(), std::uint8_t{0});
    video.current_page = p;
}

void set_clip(Video& video, int x1, int y1, int x2, int y2) {
    // Stored unchecked; visible bounds it at each draw, and swapped corners give an empty area.
    video.clip = ClipRect{x1, y1, x2, y2};
}

void put_pixel(Video& video, int x, int y, int colour, int p) {
    const auto pixels = page_pixels(video, p);
    if (pixels.empty()) return;
    video.current_page = p;
    const std::int64_t at = pixel_offset(x, y);
    if (at < 0 || at >= static_cast<std::int64_t>(pixels.size())) return;
    pixels[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(colour);
}

int get_pixel(const Video& video, int x, int y, int p) {
    const auto pixels = page_pixels(video, p);
    const std::int64_t at = pixel_offset(x, y);
    if (at < 0 || at >= static_cast<std::int64_t>(pixels.size())) return 0;
    return pixels[static_cast<std::size_t>(at)];
}

void fill_rect(Video& video, int x, int y, int width, int height, int colour, int p) {
    const auto pixels = page_pixels(video, p);
    if (pixels.empty()) return;
    video.current_page = p;
    const Area s = visible(video.clip, x, y, width, height);
    if (s.empty()) return;
    for (int row = s.y0; row <= s.y1; ++row) {
        std::memset(pixels.data() + pixel_offset(s.x0, row), static_cast<std::uint8_t>(colour),
                    static_cast<std::size_t>(s.x1 - s.x0 + 1));
    }
}

void stipple_rect(Video& video, int x, int y, int width, int height, int colour, int p) {
    const auto pixels = page_pixels(video, p);
    if (pixels.empty()) return;
    video.current_page = p;
    const Area s = visible(video.clip, x, y, width, height);
    if (s.empty()) return;
    const int rows = s.y1 - s.y0 + 1;
    for (int j = 0; j < rows; ++j) {
        const int rows_left = rows - j;
        std::uint8_t* line = pixels.data() + pixel_offset(s.x0, s.y0 + j);
        // Rows are counted up from the bottom of the visible part: with 3 rows the starts are 1,
        // 0, 1. Clipping off the last row therefore shifts the pattern by one column.
        for (int i = (rows_left % 2 == 0) ? 0 : 1; i <= s.x1 - s.x0; i += 2) {
            line[i] = static_cast<std::uint8_t>(colour);
        }
    }
}

void set_fullscreen(Video& video, platform::Platform& platform, bool on) {
    if (on == video.fullscreen) return;
    video.fullscreen = on;
    // The platform keeps the last page and palette it was given and shows them in the new mode;
    // before the window exists it only remembers the choice.
    platform.set_fullscreen(on);
}

void toggle_fullscreen(Video& video, platform::Platform& platform) {
    set_fullscreen(video, platform, !video.fullscreen);
}

}  // namespace vellum::display
