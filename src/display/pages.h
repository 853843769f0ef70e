#pragma once
// The four off-screen pages everything is drawn into, the clip rectangle, and how a page
// reaches the screen.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/platform.h"

namespace vellum::display {

inline constexpr int kPageCount = 4;
inline constexpr int kPageWidth = platform::kPageWidth;
inline constexpr int kPageHeight = platform::kPageHeight;
inline constexpr int kPageBytes = platform::kPageBytes;

// Inclusive on all four sides.
struct ClipRect {
    int x1 = 0, y1 = 0, x2 = kPageWidth - 1, y2 = kPageHeight - 1;
};

// A band of map tiles as draw_map_layer last laid it down in one place, kept to be copied
// again while the same tiles of the same tile set lie under it: a row of up to 17 tiles, each
// its own 20 x 20 pixels, side by side from the band's left edge.
struct MapBand {
    static constexpr int kRows = 20;
    static constexpr int kColumns = kPageWidth / 20 + 1;
    static constexpr int kWidth = kColumns * 20;
    int columns = 0;                            // 0: holds nothing yet
    std::array<std::int32_t, kColumns> cuts{};  // each tile's offset in the tile set's page
    const std::uint8_t* tile_set = nullptr;
    std::uint64_t tile_set_writes = 0;
    // For a band of the bottom layer, what its tiles were read from: the columns, whether the
    // first tile is a high byte, the two animation offsets and the layer's words that hold the
    // tiles. While these and the tile set stay the same, so do the pixels, and no tile need be
    // looked at.
    static constexpr int kKeyWords = 4 + kColumns / 2 + 2;
    using Key = std::array<std::int32_t, kKeyWords>;
    bool keyed = false;
    Key key{};
    std::array<std::uint8_t, kRows * kWidth> pixels{};
};

struct Video {
    // Each page is 64000 palette indices, row-major; all empty while the display is closed.
    std::array<std::vector<std::uint8_t>, kPageCount> pages;
    int draw_page = 1;
    int show_page = 0;
    int current_page = 0;  // named by the last drawing call
    ClipRect clip;
    bool fullscreen = false;
    // What the screen shows: the master palette, or a step of a fade towards or away from it.
    platform::Palette6 displayed_palette{};
    // The map's top pixel row as last drawn on each page since that page was last presented,
    // and on the page as it was presented last: how far the picture scrolled between two
    // presents, which the window is told.
    std::array<std::optional<int>, kPageCount> map_top{};
    std::optional<int> presented_map_top;
    // The scroll the last present told the window of, if any.
    std::optional<int> presented_scroll;
    // How often each page was handed out to be written (page_pixels on a Video that may
    // change): what tells draw_map_layer that the tile set may have changed under its bands.
    // Writing a page by any other way than through these functions must count here too.
    std::array<std::uint64_t, kPageCount> page_writes{};
    std::vector<MapBand> map_bands;  // by map row, made as draw_map_layer needs them
};

bool display_open(const Video& video);

// The page's pixels; empty when there is no page p (or the display is closed). Handing them
// out to be written counts as a write of the page (page_writes); read through a const Video.
std::span<std::uint8_t> page_pixels(Video& video, int p);
std::span<const std::uint8_t> page_pixels(const Video& video, int p);

// Allocates the pages cleared, resets the clip, opens the window (once per process; later calls
// reuse it), makes page 0 the shown and current page and hides the mouse pointer.
void open_display(Video& video, platform::Platform& platform);
// Frees the pages. The window stays until the process ends.
void close_display(Video& video);

// Shows page p through the displayed palette and records it as the shown page.
void present_page(Video& video, platform::Platform& platform, int p);
// Shows the shown page again, after the displayed palette changed.
void apply_palette(const Video& video, platform::Platform& platform);

// All 64000 bytes; a copy onto the shown page is on screen at once.
void copy_page(Video& video, platform::Platform& platform, int source, int destination);
void clear_page(Video& video, int p);
void set_clip(Video& video, int x1, int y1, int x2, int y2);

// Unclipped. An x past the right edge continues on the following rows, as the byte offset
// y * 320 + x does; a pixel outside the page's bytes is ignored (and reads as 0).
void put_pixel(Video& video, int x, int y, int colour, int p);
int get_pixel(const Video& video, int x, int y, int p);

// Clipped to the clip rectangle on all four sides.
void fill_rect(Video& video, int x, int y, int width, int height, int colour, int p);
// The same rectangle, every other pixel: of the visible part, the pixel in column offset i of
// the row with k rows left to draw (counting down to 1) is set when i + k is even.
void stipple_rect(Video& video, int x, int y, int width, int height, int colour, int p);

// The window keeps its picture and colours across the switch.
void set_fullscreen(Video& video, platform::Platform& platform, bool on);
void toggle_fullscreen(Video& video, platform::Platform& platform);

}  // namespace vellum::display
