#include "display/map_layer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "data/numbers.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
inline __m128i load16(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Bytes 16 k to 16 k + 15 of a screen row whose columns all draw, the first at x0. A tile row
// is 20 bytes, so two columns meet in most of these; each one's bytes are shifted into place
// and the two joined, and every load lies within its own tile's row, so none reaches past the
// tile set's page.
template <int kX0, int kK>
[[gnu::always_inline]] inline void stitch(std::uint8_t* line, std::ptrdiff_t down,
                                          const std::uint8_t* const* from) {
    constexpr int kLeft = 16 * kK;
    constexpr int kColumn = (kLeft - kX0) / kTileSize;
    constexpr int kOffset = kLeft - (kX0 + kColumn * kTileSize);  // into that column's tile
    constexpr int kFromFirst = kTileSize - kOffset;               // bytes of the first column here
    __m128i bytes;
    if constexpr (kFromFirst >= 16) {
        bytes = load16(from[kColumn] + down + kOffset);
    } else {
        bytes = _mm_or_si128(_mm_srli_si128(load16(from[kColumn] + down + 4), 16 - kFromFirst),
                             _mm_slli_si128(load16(from[kColumn + 1] + down), kFromFirst));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(line + kLeft), bytes);
}

// A band in which every column draws, its rows written as twenty whole 16-byte stores rather
// than two to a tile and more at the page's edges; on a page allocated 16-byte aligned none of
// them crosses a cache line. The shifts must be constants, so there is one of these for each
// of the twenty places of the first column.
template <int kX0, int... kK>
void draw_stitched(std::uint8_t* page, int top, int rows, const std::uint8_t* const* from,
                   std::integer_sequence<int, kK...>) {
    for (int j = 0; j < rows; ++j) {
        std::uint8_t* line = page + (top + j) * kPageWidth;
        const std::ptrdiff_t down = static_cast<std::ptrdiff_t>(j) * kPageWidth;
        (stitch<kX0, kK>(line, down, from), ...);
    }
}

using DrawStitched = void (*)(std::uint8_t*, int, int, const std::uint8_t* const*);

template <int kX0>
void draw_stitched_at(std::uint8_t* page, int top, int rows, const std::uint8_t* const* from) {
    static_assert(kPageWidth % 16 == 0);
    draw_stitched<kX0>(page, top, rows, from, std::make_integer_sequence<int, kPageWidth / 16>{});
}

// By -x0.
template <int... kShift>
constexpr std::array<DrawStitched, kTileSize> stitched_bands(
    std::integer_sequence<int, kShift...>) {
    return {&draw_stitched_at<-kShift>...};
}

constexpr std::array<DrawStitched, kTileSize> kStitchedBands =
    stitched_bands(std::make_integer_sequence<int, kTileSize>{});
#endif

// A band with only a few tiles to draw (the overhead layer's usual case), tile by tile, so that
// the columns with nothing to draw cost nothing row after row.
void draw_sparse_band(std::uint8_t* page, int top, int rows, int x0, int columns,
                      const std::array<const std::uint8_t*, kMaxColumns>& from) {
    for (int i = 0; i < columns; ++i) {
        const std::uint8_t* tile = from[static_cast<std::size_t>(i)];
        if (!tile) continue;
        const int x = x0 + i * kTileSize;
        const int left = std::max(x, 0);
        const int right = std::min(x + kTileSize - 1, kPageWidth - 1);
        if (left > right) continue;
        const auto n = static_cast<std::size_t>(right - left + 1);
        for (int j = 0; j < rows; ++j) {
            copy_short(page + (top + j) * kPageWidth + left,
                       tile + static_cast<std::ptrdiff_t>(j) * kPageWidth + (left - x), n);
        }
    }
}

constexpr int kSparseBandTiles = 4;

// A band, by whether all its columns draw and where the first one starts.
void draw_any_band(std::uint8_t* page, int top, int rows, int x0,
                   const std::array<const std::uint8_t*, kMaxColumns>& from) {
    const int columns = x0 == 0 ? kPageWidth / kTileSize : kMaxColumns;
    const auto drawn = std::count_if(from.begin(), from.begin() + columns,
                                     [](const std::uint8_t* t) { return t != nullptr; });
    if (drawn <= kSparseBandTiles) {
        draw_sparse_band(page, top, rows, x0, columns, from);
        return;
    }
#if defined(__SSE2__)
    if (x0 > -kTileSize && x0 <= 0 &&
        std::all_of(from.begin(), from.begin() + columns,
                    [](const std::uint8_t* t) { return t; })) {
        kStitchedBands[static_cast<std::size_t>(-x0)](page, top, rows, from.data());
        return;
    }
#endif
    if (x0 == 0) {
        draw_band<16>(page, top, rows, x0, from);
    } else {
        draw_band<15>(page, top, rows, x0, from);
    }
}

// Whether bytes 0 to end - 1 of a layer's tiles are in its words.
bool covers(data::ConstWordSpan layer, std::int64_t end) {
    return end <= 0 || 2 + (end - 1) / 2 < static_cast<std::int64_t>(layer.size());
}

// The tiles of a band's columns when all of them are bytes first to first + columns - 1 of the
// layers (a band within the map, the usual case): then they are read as a run, the layers'
// bounds checked once for all of them.
bool cut_run(const MapView& view, int layer, std::int64_t first, int columns,
             const std::uint8_t* rows_from, std::array<const std::uint8_t*, kMaxColumns>& from) {
    if (first < 0 || !covers(view.tiles, first + columns) ||
        (layer != 0 && !covers(view.pass, first + columns))) {
        return false;
    }
    for (int i = 0; i < columns; ++i) {
        const std::int64_t k = first + i;
        const auto e = static_cast<std::size_t>(2 + k / 2);
        const unsigned shift = k % 2 == 0 ? 0 : 8;
        bool drawn = true;
        if (layer != 0) {
            const bool overhead =
                (static_cast<std::uint32_t>(view.pass[e]) >> shift) & kOverheadBit;
            drawn = overhead == (layer == 2);
        }
        const int cut =
            drawn ? tile_cut(view, (static_cast<std::uint32_t>(view.tiles[e]) >> shift) & 0xFF)
                  : -1;
        // One store to each, lest the compiler clear the whole array first, which costs more.
        from[static_cast<std::size_t>(i)] = cut >= 0 ? rows_from + cut : nullptr;
    }
    return true;
}

static_assert(MapBand::kColumns == kMaxColumns && MapBand::kRows == kTileSize);
// One page row. The library's copy moves a row in 32-byte steps, all its loads ahead of its
// stores, which measured well over twice as fast as a loop of 16-byte moves, whose loads wait
// on the stores before them; a memcpy of a size the compiler knows would be inlined as a string
// move instead, whose start-up costs more than the copy. So the size is hidden from it.
inline void copy_page_row(std::uint8_t* to, const std::uint8_t* from) {
    std::size_t n = kPageWidth;
#if defined(__GNUC__)
    asm("" : "+r"(n));
#endif
    std::memcpy(to, from, n);
}

// Enough for every band on the page (11) in its own place whatever the scroll.
constexpr int kMapBandSlots = 16;

// Walking across the map moves a band's columns by one tile every twenty pixels, and a band
// cut by the page's edges holds one column more than an aligned one. Most of a band is then
// still right, shifted: new column i holds what the kept band's column i + shift did. The
// shift, -1, 0 or 1, under which every column both hold is the same tile, when at most two
// columns must be made; else kNoShift.
constexpr int kNoShift = 2;

int band_shift(const MapBand& band, const std::array<std::int32_t, kMaxColumns>& cuts,
               int columns) {
    for (const int shift : {0, 1, -1}) {
        int held = 0;
        bool same = true;
        for (int i = 0; i < columns && same; ++i) {
            const int from = i + shift;
            if (from < 0 || from >= band.columns) continue;
            same = cuts[static_cast<std::size_t>(i)] == band.cuts[static_cast<std::size_t>(from)];
            ++held;
        }
        if (same && columns - held <= 2) return shift;
    }
    return kNoShift;
}

// The kept band moved by shift columns, and the columns it did not hold made from the tile set.
void reuse_band(MapBand& band, const std::uint8_t* tile_set,
                const std::array<std::int32_t, kMaxColumns>& cuts, int columns, int shift) {
    // The columns kept: new first to new last, from old first + shift.
    const int first = std::max(0, -shift);
    const int last = std::min(columns, band.columns - shift);
    for (int j = 0; j < kTileSize; ++j) {
        std::uint8_t* line = band.pixels.data() + j * MapBand::kWidth;
        if (shift != 0 && last > first) {
            std::memmove(line + first * kTileSize, line + (first + shift) * kTileSize,
                         static_cast<std::size_t>(last - first) * kTileSize);
        }
        const auto make = [&](int i) {
            std::memcpy(line + i * kTileSize,
                        tile_set + cuts[static_cast<std::size_t>(i)] + j * kPageWidth, kTileSize);
        };
        for (int i = 0; i < std::min(first, columns); ++i) make(i);
        for (int i = std::max(last, first); i < columns; ++i) make(i);
    }
}

// Rows skipped to skipped + rows - 1 of a kept band, from column left edge x0, onto page rows
// top on.
void copy_band_rows(const MapBand& band, int skipped, int top, int rows, int x0,
                    std::uint8_t* page) {
    const std::uint8_t* from_band = band.pixels.data() + skipped * MapBand::kWidth - x0;
    for (int j = 0; j < rows; ++j) {
        copy_page_row(page + (top + j) * kPageWidth, from_band + j * MapBand::kWidth);
    }
}

// A band every column of which draws, copied from the band kept for its map row when that
// holds the same tiles of the same tile set, else made there first: each page row of it is
// then one copy. From column left edge x0 (at most 0), rows skipped to skipped + rows - 1 of
// the tiles, onto page rows top on. False, drawing nothing, when some column does not draw.
bool draw_kept_band(Video& video, const std::uint8_t* tile_set, std::int64_t map_row, int skipped,
                    int top, int rows, int x0, int columns,
                    const std::array<const std::uint8_t*, kMaxColumns>& from,
                    const MapBand::Key* key, std::uint8_t* page) {
    const std::uint8_t* base = tile_set + static_cast<std::ptrdiff_t>(skipped) * kPageWidth;
    std::array<std::int32_t, kMaxColumns> cuts{};
    for (int i = 0; i < columns; ++i) {
        const std::uint8_t* tile = from[static_cast<std::size_t>(i)];
        if (!tile) return false;
        cuts[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(tile - base);
    }
    if (video.map_bands.empty()) video.map_bands.resize(kMapBandSlots);
    MapBand& band = video.map_bands[static_cast<std::size_t>(wrap(map_row, kMapBandSlots))];
    const std::uint64_t writes = video.page_writes[kTileSetPage];
    if (band.columns != columns || band.tile_set != tile_set || band.tile_set_writes != writes ||
        !std::equal(cuts.begin(), cuts.begin() + columns, band.cuts.begin())) {
        const bool same_set = band.tile_set == tile_set && band.tile_set_writes == writes;
        const int shift = same_set ? band_shift(band, cuts, columns) : kNoShift;
        if (shift != kNoShift) {
            reuse_band(band, tile_set, cuts, columns, shift);
        } else {
            for (int j = 0; j < kTileSize; ++j) {
                std::uint8_t* line = band.pixels.data() + j * MapBand::kWidth;
                for (int i = 0; i < columns; ++i) {
                    std::memcpy(line + i * kTileSize,
                                tile_set + cuts[static_cast<std::size_t>(i)] + j * kPageWidth,
                                kTileSize);
                }
            }
        }
        band.columns = columns;
        band.cuts = cuts;
        band.tile_set = tile_set;
        band.tile_set_writes = writes;
    }
    band.keyed = key != nullptr;
    if (key) band.key = *key;
    copy_band_rows(band, skipped, top, rows, x0, page);
    return true;
}

// What a bottom-layer band of columns tiles from byte first of the layer is read from, or false
// when the layer's words do not hold them all. A word's other byte, outside the band, counts
// too: a change there only costs a look at the tiles.
bool band_key(const MapView& view, std::int64_t first, int columns, MapBand::Key& key) {
    if (first < 0 || columns < 1 || !covers(view.tiles, first + columns)) return false;
    const std::int64_t e0 = 2 + first / 2;
    const std::int64_t e1 = 2 + (first + columns - 1) / 2;
    static_assert(MapBand::kKeyWords >= 4 + kMaxColumns / 2 + 2);
    key.fill(0);
    key[0] = columns;
    key[1] = static_cast<std::int32_t>(first % 2);
    key[2] = view.offset_a;
    key[3] = view.offset_b;
    for (std::int64_t e = e0; e <= e1; ++e) {
        key[static_cast<std::size_t>(4 + e - e0)] = view.tiles[static_cast<std::size_t>(e)];
    }
    return true;
}

// The band kept for map_row onto the page, when it was made from the same key and tile set.
bool draw_keyed_band(Video& video, const std::uint8_t* tile_set, std::int64_t map_row,
                     const MapBand::Key& key, int skipped, int top, int rows, int x0,
                     std::uint8_t* page) {
    if (video.map_bands.empty()) return false;
    const MapBand& band = video.map_bands[static_cast<std::size_t>(wrap(map_row, kMapBandSlots))];
    if (!band.keyed || band.tile_set != tile_set ||
        band.tile_set_writes != video.page_writes[kTileSetPage] || band.key != key) {
        return false;
    }
    copy_band_rows(band, skipped, top, rows, x0, page);
    return true;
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
    const auto tile_set = page_pixels(std::as_const(video), kTileSetPage);
    if (target.size() != kPageBytes || tile_set.size() != kPageBytes) return;
    video.current_page = page;
    // The map pixel row page row 0 would show.
    video.map_top[static_cast<std::size_t>(page)] = scroll_y - view.top;
    set_clip(video, 0, view.top, kPageWidth - 1, view.bottom);
    const int y1 = std::max(view.top, 0);
    const int y2 = std::min(view.bottom, kPageHeight - 1);

    // Drawing onto the tile set's own page would cut later tiles from pixels already drawn
    // over, so then each tile goes through a scratch copy first.
    const bool via_scratch = page == kTileSetPage;
    // Filled before it is first read (scratch_tile says so); clearing it would cost every call.
    std::array<std::uint8_t, kTileSize * kTileSize> scratch;
    int scratch_tile = -1;  // by its place in the tile set

    const int outside_cut = tile_cut(view, view.outside);

    const std::int64_t width = view.width;
    const std::int64_t height = view.height;
    const bool wraps = view.outside == -1 && width > 0 && height > 0;
    const std::int64_t first_column = data::floor_div(scroll_x, kTileSize);
    const std::int64_t first_row = data::floor_div(scroll_y, kTileSize);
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
        if (!via_scratch && row_on_map && c >= 0 && c + columns <= width) {
            // The bottom layer's band as it was the frame before, most of the time: its words
            // are compared, and no tile is looked at.
            MapBand::Key key;
            const bool keyed = layer == 0 && band_key(view, r * width + c, columns, key);
            if (keyed && draw_keyed_band(video, tile_set.data(), r, key, skipped_rows, top, rows,
                                         start_x, target.data())) {
                continue;
            }
            if (cut_run(view, layer, r * width + c, columns,
                        tile_set.data() + skipped_rows * kPageWidth, from)) {
                if (!draw_kept_band(video, tile_set.data(), r, skipped_rows, top, rows, start_x,
                                    columns, from, keyed ? &key : nullptr, target.data())) {
                    draw_any_band(target.data(), top, rows, start_x, from);
                }
                continue;
            }
        }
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
        draw_any_band(target.data(), top, rows, start_x, from);
    }
    set_clip(video, 0, 0, kPageWidth - 1, kPageHeight - 1);
}

}  // namespace vellum::display
