#include "display/map_layer.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vellum::display {
namespace {

std::int32_t sign_extend16(std::uint32_t v) {
    v &= 0xFFFF;
    return static_cast<std::int32_t>(v ^ 0x8000) - 0x8000;
}

// The element and byte of tile (x, y), or false when it is not in the map or the layer.
bool locate(const MapView& view, data::ConstWordSpan layer, std::int64_t x, std::int64_t y,
            std::size_t& element, bool& high) {
    if (x < 0 || y < 0 || x >= view.width || y >= view.height) return false;
    const std::int64_t k = y * view.width + x;
    const std::int64_t e = 2 + k / 2;
    if (e >= static_cast<std::int64_t>(layer.size())) return false;
    element = static_cast<std::size_t>(e);
    high = k % 2 == 1;
    return true;
}

int read_byte(const MapView& view, data::ConstWordSpan layer, std::int64_t x, std::int64_t y) {
    std::size_t e = 0;
    bool high = false;
    if (!locate(view, layer, x, y, e, high)) return 0;
    const auto word = static_cast<std::uint32_t>(layer[e]);
    return static_cast<int>(high ? (word >> 8) & 0xFF : word & 0xFF);
}

void write_byte(const MapView& view, data::WordSpan layer, std::int64_t x, std::int64_t y,
                int value) {
    std::size_t e = 0;
    bool high = false;
    if (!locate(view, layer, x, y, e, high)) return;
    const auto word = static_cast<std::uint32_t>(layer[e]);
    const auto byte = static_cast<std::uint32_t>(value) & 0xFF;
    layer[e] = sign_extend16(high ? (word & 0x00FF) | (byte << 8) : (word & 0xFF00) | byte);
}

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::int64_t wrap(std::int64_t v, std::int64_t n) {
    const std::int64_t r = v % n;
    return r < 0 ? r + n : r;
}

// Byte k of a layer's tiles, 0 past its words.
int layer_byte(data::ConstWordSpan layer, std::int64_t k) {
    const std::int64_t e = 2 + k / 2;
    if (e >= static_cast<std::int64_t>(layer.size())) return 0;
    return static_cast<int>(
        (static_cast<std::uint32_t>(layer[static_cast<std::size_t>(e)]) >> (k % 2 == 0 ? 0 : 8)) &
        0xFF);
}

// Up to one tile's width in at most two fixed-size moves, which overlap when the width is not
// their sum: a variable-length memcpy costs more to start than a tile row takes to copy.
[[gnu::always_inline]] inline void copy_short(std::uint8_t* to, const std::uint8_t* from,
                                              std::size_t n) {
    if (n >= 16) {
        std::memcpy(to, from, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else {
        for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
    }
}

// The byte offset of a tile's top-left pixel in the tile set, or -1 when animation takes the
// tile number out of the set.
inline int tile_cut(const MapView& view, std::int64_t tile) {
    if (tile >= kFirstAnimatedB && tile <= 255) {
        tile = static_cast<std::int64_t>(view.offset_b) + (tile - kFirstAnimatedB);
    } else if (tile >= kFirstAnimatedA && tile < kFirstAnimatedB) {
        tile = static_cast<std::int64_t>(view.offset_a) + (tile - kFirstAnimatedA);
    }
    if (tile < 0 || tile >= kTileSetTiles) return -1;
    const auto t = static_cast<unsigned>(tile);
    return static_cast<int>(t / kTilesPerRow * kTileSize * kPageWidth +
                            t % kTilesPerRow * kTileSize);
}

constexpr int kMaxColumns = kPageWidth / kTileSize + 1;

// One band of tile rows, drawn row by row across the screen so that the page is written in
// order, as one long copy would be. from[i] is the first visible row of the tile in column i
// (nullptr: not drawn), whose left edge is at x0 + 20 i. Aligned to the tiles (x0 = 0) the band
// is 16 whole columns; otherwise the first and the last are cut by the page's edges and 15
// whole ones lie between, so the shape of a row is known before the band starts.
template <int kWhole>
void draw_band(std::uint8_t* page, int top, int rows, int x0,
               const std::array<const std::uint8_t*, kMaxColumns>& from) {
    constexpr int kFirst = kWhole == 16 ? 0 : 1;
    const int last_x = x0 + (kFirst + kWhole) * kTileSize;
    for (int j = 0; j < rows; ++j) {
        std::uint8_t* line = page + (top + j) * kPageWidth;
        const std::ptrdiff_t down = static_cast<std::ptrdiff_t>(j) * kPageWidth;
        if constexpr (kFirst == 1) {
            if (from[0])
                copy_short(line, from[0] + down - x0, static_cast<std::size_t>(kTileSize + x0));
        }
        for (int i = kFirst; i < kFirst + kWhole; ++i) {
            const std::uint8_t* tile = from[static_cast<std::size_t>(i)];
            if (tile) std::memcpy(line + x0 + i * kTileSize, tile + down, kTileSize);
        }
        if constexpr (kFirst == 1) {
            const std::uint8_t* tile = from[kFirst + kWhole];
            if (tile)
                copy_short(line + last_x, tile + down,
                           static_cast<std::size_t>(kPageWidth - last_x));
        }
    }
}

// One tile through the scratch image, for drawing onto the tile set's own page.
void draw_through_scratch(std::uint8_t* page, const std::uint8_t* scratch, int sx, int sy, int top,
                          int rows) {
    const int left = std::max(sx, 0);
    const int right = std::min(sx + kTileSize - 1, kPageWidth - 1);
    const std::uint8_t* from = scratch + (top - sy) * kTileSize + (left - sx);
    for (int j = 0; j < rows; ++j) {
        copy_short(page + (top + j) * kPageWidth + left, from + j * kTileSize,
                   static_cast<std::size_t>(right - left + 1));
    }
}

}  // namespace

void set_map_view(MapView& view, data::WordSpan tiles, data::WordSpan pass, int top, int bottom) {
    view.tiles = tiles;
    view.pass = pass;
    view.width = tiles.size() > 0 ? tiles[0] : 0;
    view.height = tiles.size() > 1 ? tiles[1] : 0;
    view.top = top;
    view.bottom = kPageHeight - 1 - bottom;
}

void set_tile_animation(MapView& view, int offset_a, int offset_b) {
    view.offset_a = offset_a;
    view.offset_b = offset_b;
}

void set_outside_value(MapView& view, int value) {
    view.outside = value;
}

int read_map_tile(const MapView& view, std::int64_t x, std::int64_t y) {
    return read_byte(view, view.tiles, x, y);
}

void write_map_tile(MapView& view, std::int64_t x, std::int64_t y, int value) {
    write_byte(view, view.tiles, x, y, value);
}

int read_pass_tile(const MapView& view, std::int64_t x, std::int64_t y) {
    return read_byte(view, view.pass, x, y);
}

void write_pass_tile(MapView& view, std::int64_t x, std::int64_t y, int value) {
    write_byte(view, view.pass, x, y, value);
}

void draw_map_layer(Video& video, const MapView& view, int scroll_x, int scroll_y, int layer,
                    int page) {
    const auto target = page_pixels(video, page);
    const auto tile_set = page_pixels(video, kTileSetPage);
    if (target.size() != kPageBytes || tile_set.size() != kPageBytes) return;
    video.current_page = page;
    set_clip(video, 0, view.top, kPageWidth - 1, view.bottom);
    const int y1 = std::max(view.top, 0);
    const int y2 = std::min(view.bottom, kPageHeight - 1);

    // Drawing onto the tile set's own page would cut later tiles from pixels already drawn
    // over, so then each tile goes through a scratch copy first.
    const bool via_scratch = page == kTileSetPage;
    std::array<std::uint8_t, kTileSize * kTileSize> scratch{};
    int scratch_tile = -1;  // by its place in the tile set

    const int outside_cut = tile_cut(view, view.outside);

    const std::int64_t width = view.width;
    const std::int64_t height = view.height;
    const bool wraps = view.outside == -1 && width > 0 && height > 0;
    const std::int64_t first_column = floor_div(scroll_x, kTileSize);
    const std::int64_t first_row = floor_div(scroll_y, kTileSize);
    const int start_x = -static_cast<int>(wrap(scroll_x, kTileSize));
    const int start_y = -static_cast<int>(wrap(scroll_y, kTileSize));

    std::int64_t row = first_row;
    for (int sy = start_y; sy < kPageHeight; sy += kTileSize, ++row) {
        const int top = std::max(sy, y1);
        const int bottom = std::min(sy + kTileSize - 1, y2);
        if (top > bottom) continue;
        std::int64_t r = row;
        bool row_on_map = r >= 0 && r < height;
        if (!row_on_map && wraps) {
            r = wrap(r, height);
            row_on_map = true;
        }
        const int skipped_rows = top - sy;
        const int rows = bottom - top + 1;

        std::array<const std::uint8_t*, kMaxColumns> from;
        const int columns = (kPageWidth - start_x + kTileSize - 1) / kTileSize;
        // Columns are stepped rather than divided: the same wrap, one tile at a time.
        std::int64_t c = wraps ? wrap(first_column, width) : first_column;
        for (int i = 0; i < columns; ++i) {
            const int sx = start_x + i * kTileSize;
            const std::int64_t column = c;
            ++c;
            if (wraps && c == width) c = 0;

            from[static_cast<std::size_t>(i)] = nullptr;
            int cut = -1;
            if (row_on_map && column >= 0 && column < width) {
                const std::int64_t k = r * width + column;
                if (layer != 0) {
                    const bool overhead = layer_byte(view.pass, k) & kOverheadBit;
                    if (overhead != (layer == 2)) continue;
                }
                cut = tile_cut(view, layer_byte(view.tiles, k));
            } else if (view.outside == -1) {
                continue;  // an empty map has nothing to wrap onto
            } else {
                if (layer == 2) continue;  // outside the map nothing is overhead
                cut = outside_cut;
            }
            if (cut < 0) continue;
            const std::uint8_t* tile = tile_set.data() + cut;
            if (!via_scratch) {
                from[static_cast<std::size_t>(i)] = tile + skipped_rows * kPageWidth;
                continue;
            }
            if (cut != scratch_tile) {
                for (int j = 0; j < kTileSize; ++j) {
                    std::memcpy(scratch.data() + j * kTileSize, tile + j * kPageWidth, kTileSize);
                }
                scratch_tile = cut;
            }
            // One tile at a time, in order, so the next cut sees what this one drew.
            draw_through_scratch(target.data(), scratch.data(), sx, sy, top, rows);
        }
        if (via_scratch) continue;
        if (start_x == 0) {
            draw_band<16>(target.data(), top, rows, start_x, from);
        } else {
            draw_band<15>(target.data(), top, rows, start_x, from);
        }
    }
    set_clip(video, 0, 0, kPageWidth - 1, kPageHeight - 1);
}

}  // namespace vellum::display
