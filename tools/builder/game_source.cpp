/*
 * Supplies the default contents of a game and the arithmetic for editing its pictures, sprites,
 * maps and option bits. Tile coordinates are converted to page coordinates and passed on to
 * Picture, while reads and writes of sprite pixels share sprite_nibble, so both agree on the
 * packed layout. Coordinates outside a tile, sprite frame or map raise BuildError, whereas
 * Picture::fill clips silently. The GameSource constructor completes the defaults that the
 * header's member initialisers begin.
 */
#include "builder/game_source.h"

#include <algorithm>
#include <cmath>

#include "builder/build_error.h"
#include "display/font.h"

namespace vellum::builder {

// The enumerator's value is a bit number, not a mask, so it is shifted first. The other options
// keep their state.
void GeneralData::set(GameOption option, bool on) {
    const int bit = 1 << static_cast<int>(option);
    options = on ? (options | bit) : (options & ~bit);
}

// Both ends are clipped separately, so a rectangle starting off the page loses only its hidden
// part: x = -5 with width 20 fills columns 0 to 14. An empty or negative size fills nothing.
void Picture::fill(int x, int y, int width, int height, std::uint8_t colour) {
    for (int row = std::max(y, 0); row < std::min(y + height, kHeight); ++row) {
        for (int col = std::max(x, 0); col < std::min(x + width, kWidth); ++col) {
            pixels[static_cast<std::size_t>(row * kWidth + col)] = colour;
        }
    }
}

void TileSet::fill_tile(int tile, std::uint8_t colour) {
    if (tile < 0 || tile >= kTiles) throw BuildError("no tile " + std::to_string(tile));
    // Sixteen tiles of 20 pixels span the 320-pixel page, and ten rows its 200 lines. Tile 37 is
    // column 5 of row 2, so its corner is at 100,40.
    picture.fill(kTileSize * (tile % 16), kTileSize * (tile / 16), kTileSize, kTileSize, colour);
}

std::uint8_t& TileSet::at(int tile, int x, int y) {
    // x and y are checked against the tile because Picture::at tests only the final offset: x = 20
    // would otherwise reach a neighbouring tile unnoticed.
    if (tile < 0 || tile >= kTiles || x < 0 || x >= kTileSize || y < 0 || y >= kTileSize) {
        throw BuildError("no pixel " + std::to_string(x) + "," + std::to_string(y) + " of tile " +
                         std::to_string(tile));
    }
    return picture.at(kTileSize * (tile % 16) + x, kTileSize * (tile / 16) + y);
}

TileSet numbered_tileset() {
    TileSet set;
    for (int t = 0; t < TileSet::kTiles; ++t) set.fill_tile(t, static_cast<std::uint8_t>(t));
    return set;
}

SpriteShape sprite_shape(SpriteKind kind) {
    // Width, height and frame count, in the order of SpriteKind's values; a new kind needs its row
    // at the same position.
    static constexpr SpriteShape kShapes[kSpriteKinds] = {
        {32, 40, 8}, {34, 34, 1}, {50, 50, 1}, {80, 80, 1}, {20, 20, 8}, {24, 24, 2}, {50, 50, 3}};
    const int k = static_cast<int>(kind);
    if (k < 0 || k >= kSpriteKinds) throw BuildError("no sprite kind " + std::to_string(k));
    return kShapes[k];
}

// Zero bytes are two pixels of colour 0 each, which makes the new record fully transparent.
SpriteSet::SpriteSet(SpriteKind k)
    : kind(k), record(static_cast<std::size_t>(sprite_shape(k).record_bytes()), '\0') {}

namespace {

// Pixel k of a frame is column k div h, row k mod h: the high nibble of byte k div 2 when k is
// even, the low nibble when odd.
std::size_t sprite_nibble(const SpriteSet& set, int frame, int x, int y) {
    const SpriteShape shape = sprite_shape(set.kind);
    if (frame < 0 || frame >= shape.frames || x < 0 || x >= shape.width || y < 0 ||
        y >= shape.height) {
        throw BuildError("no pixel " + std::to_string(x) + "," + std::to_string(y) + " in frame " +
                         std::to_string(frame) + " of a " + std::to_string(shape.width) + "x" +
                         std::to_string(shape.height) + " sprite of " +
                         std::to_string(shape.frames) + " frames");
    }
    // Counts down the columns, then adds the whole frames before this one. In a 20x20 walkabout,
    // frame 1 at 2,3 gives k = 43 and nibble 400 + 43 = 443, the low half of byte 221.
    const std::size_t k = static_cast<std::size_t>(x * shape.height + y);
    const std::size_t nibble = static_cast<std::size_t>(frame * shape.frame_bytes()) * 2 + k;
    // The record and kind are public and can be changed independently, so the length is tested on
    // every access.
    if (nibble / 2 >= set.record.size()) {
        throw BuildError("the sprite record holds " + std::to_string(set.record.size()) +
                         " bytes, fewer than its kind needs");
    }
    return nibble;
}

}  // namespace

void SpriteSet::set_pixel(int frame, int x, int y, int colour) {
    // A larger value would spill out of its nibble into the other pixel of the byte.
    if (colour < 0 || colour > 15) {
        throw BuildError("sprite colour numbers are 0 to 15, not " + std::to_string(colour));
    }
    const std::size_t nibble = sprite_nibble(*this, frame, x, y);
    auto byte = static_cast<std::uint8_t>(record[nibble / 2]);
    // Each branch keeps the half that belongs to the neighbouring pixel and replaces the other.
    if (nibble % 2 == 0) {
        byte = static_cast<std::uint8_t>((byte & 0x0F) | (colour << 4));
    } else {
        byte = static_cast<std::uint8_t>((byte & 0xF0) | colour);
    }
    record[nibble / 2] = static_cast<char>(byte);
}

int SpriteSet::pixel(int frame, int x, int y) const {
    const std::size_t nibble = sprite_nibble(*this, frame, x, y);
    const auto byte = static_cast<std::uint8_t>(record[nibble / 2]);
    return nibble % 2 == 0 ? byte >> 4 : byte & 0x0F;
}

void SpriteSet::fill_frame(int frame, int colour) {
    const SpriteShape shape = sprite_shape(kind);
    for (int x = 0; x < shape.width; ++x) {
        for (int y = 0; y < shape.height; ++y) set_pixel(frame, x, y, colour);
    }
}

SpriteSet numbered_sprite(SpriteKind kind) {
    SpriteSet set(kind);
    // Numbering from 1 keeps frame 0 visible, since colour 0 is transparent. The largest frame
    // count is 8, well within the 15 usable colours.
    for (int f = 0; f < sprite_shape(kind).frames; ++f) set.fill_frame(f, f + 1);
    return set;
}

SpritePalette identity_palette() {
    SpritePalette palette{};
    for (int i = 0; i < 16; ++i)
        palette[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    return palette;
}

MasterColours default_master_palette() {
    MasterColours colours{};
    auto put = [&](int index, int r, int g, int b) {
        colours[static_cast<std::size_t>(3 * index)] = r;
        colours[static_cast<std::size_t>(3 * index + 1)] = g;
        colours[static_cast<std::size_t>(3 * index + 2)] = b;
    };
    // Bits 2, 1 and 0 of the index switch on red, green and blue at 32, and bit 3 adds 16 to all
    // three. Index 12 gives 48, 16, 16; index 0 stays black from the initialiser.
    for (int i = 1; i < 16; ++i) {
        const int bright = 16 * ((i >> 3) & 1);
        put(i, 32 * ((i >> 2) & 1) + bright, 32 * ((i >> 1) & 1) + bright, 32 * (i & 1) + bright);
    }
    // Hues of rows 1 to 14. Row 1 is blue because menus draw box style 1 (colours 18 and 28).
    static constexpr int kHues[14][3] = {{16, 24, 63}, {63, 12, 12}, {16, 56, 16}, {63, 56, 12},
                                         {12, 56, 60}, {56, 16, 56}, {63, 36, 8},  {44, 28, 14},
                                         {36, 20, 63}, {8, 44, 40},  {63, 32, 44}, {40, 63, 12},
                                         {63, 48, 36}, {32, 40, 48}};
    for (int row = 1; row <= 14; ++row) {
        // A component of 16 runs from 1 at shade 0 through 8 at shade 5 to the full 16 at shade
        // 11, then reaches 53 at shade 15. Division truncates.
        for (int shade = 0; shade < 16; ++shade) {
            int rgb[3];
            for (int c = 0; c < 3; ++c) {
                const int full = kHues[row - 1][c];
                // Twelve steps up from dark to the hue, then four towards white.
                rgb[c] =
                    shade < 12 ? full * (shade + 1) / 12 : full + (63 - full) * (shade - 11) / 5;
            }
            put(16 * row + shade, rgb[0], rgb[1], rgb[2]);
        }
    }
    for (int shade = 0; shade < 16; ++shade) {
        // Spreads 0 to 63 over sixteen steps of 4.2, rounded: shade 1 is 4, shade 8 is 34, and
        // colour 255 is full white.
        const int grey = static_cast<int>(std::lround(shade * 63.0 / 15.0));
        put(240 + shade, grey, grey, grey);
    }
    return colours;
}

// Negative sizes give empty layers rather than a huge allocation. The other two layers take their
// length from tiles, so tiles must stay declared before them in the struct.
Map::Map(int w, int h, std::uint8_t tile)
    : width(w),
      height(h),
      tiles(static_cast<std::size_t>(std::max(w, 0) * std::max(h, 0)), tile),
      passability(tiles.size(), 0),
      zones(tiles.size(), 0) {}

std::size_t Map::index(int x, int y) const {
    // Each axis is tested by itself, because x equal to the width would otherwise name the first
    // tile of the next row.
    if (x < 0 || x >= width || y < 0 || y >= height) {
        throw BuildError("no tile " + std::to_string(x) + "," + std::to_string(y) + " on a " +
                         std::to_string(width) + "x" + std::to_string(height) + " map");
    }
    return static_cast<std::size_t>(y * width + x);
}

std::string short_midi_song() {
    // Format 0, one track, 96 ticks a quarter note: piano, middle C for a quarter note.
    static const unsigned char kBytes[] = {
        'M',  'T',  'h',  'd',  0,    0,    0,    6,    0,    0,    0,    1,    0,
        96,   'M',  'T',  'r',  'k',  0,    0,    0,    15,   0x00, 0xC0, 0x00, 0x00,
        0x90, 0x3C, 0x60, 0x60, 0x80, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00};
    // The length is passed explicitly because the data contains zero bytes. The 15 in the track
    // header counts the bytes after it and must follow any change to the events.
    return std::string(reinterpret_cast<const char*>(kBytes), sizeof kBytes);
}

// The default hero uses record 0 of both these kinds, so each needs one set; the other kinds start
// empty.
GameSource::GameSource() : font(display::builtin_font()) {
    sprite_sets(SpriteKind::walkabout).push_back(numbered_sprite(SpriteKind::walkabout));
    sprite_sets(SpriteKind::hero_battle).push_back(numbered_sprite(SpriteKind::hero_battle));
}

}  // namespace vellum::builder
