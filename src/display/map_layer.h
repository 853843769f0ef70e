#pragma once
// Tile maps on screen: the drawing state a map sets up, its tile bytes, and drawing one layer
// of 20 x 20 tiles cut from the tile set on page 3.

#include <cstdint>

#include "data/records.h"
#include "display/pages.h"

namespace vellum::display {

inline constexpr int kTileSize = 20;
inline constexpr int kTilesPerRow = 16;
inline constexpr int kTileSetTiles = 160;
inline constexpr int kTileSetPage = 3;
// The tile bytes that animate, each range by its own offset.
inline constexpr int kFirstAnimatedA = 160;
inline constexpr int kFirstAnimatedB = 208;
// A passability byte with this bit marks an overhead tile, drawn over the party.
inline constexpr int kOverheadBit = 128;

struct MapView {
    // Words 0 and 1 are the width and height in tiles; tile bytes follow from word 2, two to a
    // word, the even one low.
    data::WordSpan tiles;
    data::WordSpan pass;
    std::int32_t width = 0;  // taken from the tile layer by set_map_view
    std::int32_t height = 0;
    int top = 0;  // the view's rows, inclusive
    int bottom = kPageHeight - 1;
    int offset_a = 0;  // for tile bytes 160 to 207
    int offset_b = 0;  // for tile bytes 208 to 255
    int outside = 0;   // the tile outside the map; -1 wraps the map around
};

// The view is rows top to 199 - bottom.
void set_map_view(MapView& view, data::WordSpan tiles, data::WordSpan pass, int top, int bottom);
void set_tile_animation(MapView& view, int offset_a, int offset_b);
void set_outside_value(MapView& view, int value);

// One byte per tile. Outside the map (or past its layer's words) reads give 0 and writes change
// nothing.
int read_map_tile(const MapView& view, std::int64_t x, std::int64_t y);
void write_map_tile(MapView& view, std::int64_t x, std::int64_t y, int value);
int read_pass_tile(const MapView& view, std::int64_t x, std::int64_t y);
void write_pass_tile(MapView& view, std::int64_t x, std::int64_t y, int value);

// Layer 0 draws every tile, layer 1 those without the overhead bit, layer 2 those with it.
// The scroll is the map pixel at the view's top-left; negative scrolls work. Tiles are opaque
// and clipped to the view; afterwards the clip is the whole page again. A tile number that
// animation puts outside the tile set's 160 is not drawn.
void draw_map_layer(Video& video, const MapView& view, int scroll_x, int scroll_y, int layer,
                    int page);

}  // namespace vellum::display
