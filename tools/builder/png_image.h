#pragma once
// PNG images turned into the game's own picture formats. Authors draw in true colour; the game
// keeps palette indices, so every opaque colour must be one of the master palette's colours,
// compared at the 6-bit precision the game stores (each 8-bit component shifted right by 2).

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace vellum::builder {

// 6-bit red, green, blue of colour i at 3i, 3i + 1, 3i + 2: the ".mas" words.
using MasterColours = std::array<std::int32_t, 768>;
// Master colour index of each colour number 1..15; [0] is unused (colour 0 is transparent).
using SpritePalette = std::array<std::uint8_t, 16>;

struct SpriteImage {
    std::string record;     // the frames' bytes, one after another
    SpritePalette palette;  // the palette the record's colour numbers were given against
};

// A 16 x 16 swatch: colour i is pixel (i % 16, i / 16).
MasterColours read_master_palette_png(const std::filesystem::path& file);

// A full-screen picture, 320 wide and at most 200 high, as 64000 bytes of page pixels in
// row-major order; rows below the image are colour 0. Each pixel takes the lowest master
// colour index of its colour.
std::string read_picture_png(const std::filesystem::path& file, const MasterColours& master);

// A strip of `frames` frames side by side, each frame_width x frame_height. Pixels with alpha
// below 128 are transparent. With a fixed palette every other colour must be one of its
// colours 1..15; without one, colour numbers are given in order of first appearance, column by
// column, frame by frame, at most 15 of them. The record packs each frame column by column,
// two pixels a byte, the first in the high nibble.
SpriteImage read_sprite_png(const std::filesystem::path& file, const MasterColours& master,
                            int frame_width, int frame_height, int frames,
                            const SpritePalette* fixed_palette);

// A 128 x 128 font sheet of 16 x 16 cells of 8 x 8: character c is the cell at
// (8 (c % 16), 8 (c / 16)). A pixel is foreground when opaque (alpha 128 or more) and not black;
// transparent and black pixels are background, whatever the rest of the image's colours. Not
// matched against the master palette: the game draws text in colours of its own choosing.
// Returns the ".fnt" words: column 2i of character c is the low byte of word 4c + i, column
// 2i + 1 its high byte, bit r of a column the pixel in row r; words sign-extended as if read
// from a file.
std::array<std::int32_t, 1024> read_font_png(const std::filesystem::path& file);

}  // namespace vellum::builder
