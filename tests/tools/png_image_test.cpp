// PNG images into master palettes, page pictures, packed 4-bit sprites and the font.

#include "builder/png_image.h"

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <functional>
#include <vector>

#include "builder/build_error.h"
#include "support/temp_dir.h"

namespace vellum {
namespace {

namespace fs = std::filesystem;
using builder::MasterColours;
using builder::SpritePalette;

// Small images are drawn in memory, saved as real PNG files and read back through the builder, so
// the expected bytes can be worked out by hand from the pixels. A pixel is opaque black unless
// told otherwise, which matters because alpha decides what is clear in sprites and what is
// background in the font. Most colours are greys whose 8-bit value is four times their master
// index, so an index can be read straight off a drawing call. The last test feeds the same readers
// images they must refuse and checks the wording of each error.
struct Pixel {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct Canvas {
    int width;
    int height;
    std::vector<Pixel> pixels;
    Canvas(int w, int h, Pixel fill = {}) : width(w), height(h), pixels(w * h, fill) {}
    // Row-major with no bounds check: x must stay below width, or the reference lands in a later
    // row.
    Pixel& at(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

void write_png(const fs::path& path, const Canvas& canvas) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(canvas.width);
    image.height = static_cast<png_uint_32>(canvas.height);
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> bytes;
    for (const Pixel& p : canvas.pixels) bytes.insert(bytes.end(), {p.r, p.g, p.b, p.a});
    // Row stride 0 tells libpng that the rows are tightly packed. ASSERT_TRUE returns from this
    // helper only, so after a failed write the calling test still carries on.
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr))
        << image.message;
}

// Master colour i is (4i, 4i, 4i) in 8 bits for i < 64, i.e. 6-bit (i, i, i); the rest black.
MasterColours grey_master() {
    MasterColours m{};
    // Entries 64 to 255 stay zero, so black appears many times in this palette and index 0 is its
    // lowest match.
    for (int i = 0; i < 64; ++i) m[3 * i] = m[3 * i + 1] = m[3 * i + 2] = i;
    return m;
}

// Takes 0 to 63: the top value becomes 252, and 64 would wrap to 0 in eight bits. Dropping the two
// low bits gives i back, so grey(i) matches master colour i.
Pixel grey(int i) {
    const auto v = static_cast<std::uint8_t>(4 * i);
    return {v, v, v, 255};
}

// Pixel k of a packed record: even k is the high half of byte k / 2, odd k the low half. The
// unsigned cast keeps bytes from 0x80 up from shifting as negative numbers.
int nibble(const std::string& record, int k) {
    const auto byte = static_cast<unsigned char>(record[static_cast<std::size_t>(k / 2)]);
    return k % 2 == 0 ? byte >> 4 : byte & 15;
}

TEST(PngImage, MasterSwatchIsRowMajorAndReducedToSixBits) {
    test::TempDir dir;
    Canvas swatch(16, 16);
    for (int i = 0; i < 256; ++i) {
        // The three channels differ so that swapped channels or a transposed swatch would show.
        // Entry 37 sits at column 5, row 2 as (37, 218, 39) and must reduce to (9, 54, 9).
        swatch.at(i % 16, i / 16) = {static_cast<std::uint8_t>(i),
                                     static_cast<std::uint8_t>(255 - i),
                                     static_cast<std::uint8_t>(i | 3), 255};
    }
    write_png(dir / "master.png", swatch);
    const MasterColours m = builder::read_master_palette_png(dir / "master.png");
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(m[3 * i], i >> 2) << i;
        ASSERT_EQ(m[3 * i + 1], (255 - i) >> 2) << i;
        ASSERT_EQ(m[3 * i + 2], (i | 3) >> 2) << i;
    }
}

TEST(PngImage, PictureIsRowMajorPaddedAndTakesTheLowestIndex) {
    test::TempDir dir;
    // Entry 200 starts at 3 * 200 = 600, as each master colour takes three places.
    MasterColours master = grey_master();
    // Colour 200 repeats colour 7; colour 7 must win. Colour 201 is an 8-bit shade that
    // reduces to colour 9.
    master[600] = master[601] = master[602] = 7;
    Canvas picture(320, 2, grey(1));
    picture.at(0, 0) = grey(7);
    picture.at(319, 0) = grey(63);
    picture.at(5, 1) = {39, 37, 38, 255};  // 6-bit (9, 9, 9)
    write_png(dir / "title.png", picture);

    const std::string page = builder::read_picture_png(dir / "title.png", master);
    // A full page of 320 x 200 bytes, although the picture has only two rows.
    ASSERT_EQ(page.size(), 64000u);
    EXPECT_EQ(page[0], 7);
    EXPECT_EQ(page[1], 1);
    EXPECT_EQ(page[319], 63);
    EXPECT_EQ(page[320 + 5], 9);
    EXPECT_EQ(page[320 + 6], 1);
    // Offset 640 is the first byte of row 2.
    EXPECT_EQ(page.find_first_not_of('\0', 640), std::string::npos);  // rows 2..199 are 0
}

TEST(PngImage, SpriteFramesPackColumnByColumnHighNibbleFirst) {
    test::TempDir dir;
    // Two frames of 2 x 4. Colours first appear, column by column and frame by frame, in the
    // order 10, 20, 30: frame 0 column 0 = [clear, 10, 20, 10], column 1 = [20, clear, clear,
    // 10]; frame 1 column 0 = [30, 30, 10, clear], column 1 all clear.
    Canvas strip(4, 4, Pixel{255, 0, 255, 0});
    strip.at(0, 1) = grey(10);
    strip.at(0, 2) = grey(20);
    strip.at(0, 3) = grey(10);
    strip.at(1, 0) = grey(20);
    strip.at(1, 3) = grey(10);
    strip.at(2, 0) = grey(30);
    // 120 is 4 * 30, so this is colour 30 again and must share its nibble with the pixel above.
    strip.at(2, 1) = {120, 120, 120, 128};  // alpha 128 is opaque
    strip.at(2, 2) = grey(10);
    strip.at(0, 0) = {40, 40, 40, 127};  // alpha 127 is clear, whatever its colour
    write_png(dir / "walk.png", strip);

    const auto sprite = builder::read_sprite_png(dir / "walk.png", grey_master(), 2, 4, 2, nullptr);
    // The length is given because the record holds zero bytes: without it the string would stop
    // after six. Frame 0 column 0 is nibbles 0, 1, 2, 1, hence 01 21; two frames of eight pixels
    // fill eight bytes.
    EXPECT_EQ(sprite.record, std::string("\x01\x21\x20\x01"
                                         "\x33\x10\x00\x00",
                                         8));
    // Entry 0 is kept for clear, and the places after 30 are zero.
    EXPECT_EQ(sprite.palette, (SpritePalette{0, 10, 20, 30}));

    // A fixed palette numbers the same colours by its own order, matching by colour: entry 3
    // names master 200, a copy of colour 10.
    MasterColours master = grey_master();
    master[600] = master[601] = master[602] = 10;
    // Colour 30 becomes nibble 1, 10 becomes 3 and 20 becomes 4. Entry 2 is used by no pixel, yet
    // the palette must come back unchanged.
    const SpritePalette fixed{0, 30, 5, 200, 20};
    const auto fixed_sprite = builder::read_sprite_png(dir / "walk.png", master, 2, 4, 2, &fixed);
    const int expected[16] = {0, 3, 4, 3, 4, 0, 0, 3, 1, 1, 3, 0, 0, 0, 0, 0};
    for (int k = 0; k < 16; ++k) EXPECT_EQ(nibble(fixed_sprite.record, k), expected[k]) << k;
    EXPECT_EQ(fixed_sprite.palette, fixed);
}

TEST(PngImage, FontCellsBecomeColumnBytesOfFourWordsACharacter) {
    test::TempDir dir;
    Canvas sheet(128, 128, Pixel{255, 255, 255, 0});    // white but clear: background
    // Cells are 8 x 8, sixteen to a row: 65 is column 1, row 4 of the sheet, so its corner is (8,
    // 32).
    const int a = 8, a_top = 32;                        // character 65's cell
    sheet.at(a + 0, a_top + 0) = {255, 255, 255, 255};  // column 0, row 0
    sheet.at(a + 1, a_top + 7) = {200, 10, 10, 128};    // column 1, row 7: alpha 128 is opaque
    sheet.at(a + 2, a_top + 2) = {0, 0, 0, 255};        // opaque black is background
    sheet.at(a + 4, a_top + 4) = {255, 255, 255, 127};  // alpha 127 is background
    sheet.at(a + 5, a_top + 1) = {0, 0, 1, 255};        // any colour but black is foreground
    sheet.at(a + 6, a_top + 3) = {0, 255, 0, 255};
    sheet.at(a + 7, a_top + 5) = {0, 255, 0, 255};
    sheet.at(0, 8) = {9, 9, 9, 255};      // character 16, column 0, row 0
    sheet.at(127, 127) = {9, 9, 9, 255};  // character 255, column 7, row 7
    write_png(dir / "font.png", sheet);

    const auto words = builder::read_font_png(dir / "font.png");
    std::array<std::int32_t, 1024> expected{};
    // Each word holds two columns, the left one in the low byte, and row r is bit r. Column 0 row
    // 0 gives 0x01 and column 1 row 7 gives 0x80 in the high byte, so 0x8001, which is -32767 once
    // sign-extended.
    expected[4 * 65 + 0] = static_cast<std::int16_t>(0x8001);  // sign-extended like a file word
    expected[4 * 65 + 2] = 0x0200;
    // Column 6 row 3 is 0x08 in the low byte and column 7 row 5 is 0x20 in the high byte. Word 1
    // of this character stays 0, since its only drawn pixel is opaque black.
    expected[4 * 65 + 3] = 0x2008;
    expected[4 * 16] = 0x0001;
    // Character 255's last word: column 7 row 7 is the top bit alone, 0x8000.
    expected[1023] = -32768;
    for (int w = 0; w < 1024; ++w) EXPECT_EQ(words[w], expected[w]) << "word " << w;
}

// One refused image: make prepares the file at the path, or leaves it absent, and read must then
// throw a BuildError.
struct ErrorCase {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::function<void(const fs::path&)> read;
    std::vector<std::string> expected;  // each must appear in the message
};

TEST(PngImage, ImagesThatDoNotFitTheirFormatAreRejectedClearly) {
    const MasterColours master = grey_master();
    auto sprite_reader = [&](int w, int h, int frames, const SpritePalette* palette = nullptr) {
        // The sizes and the palette pointer are copied because the returned reader outlives this
        // call; master is held by reference and lives as long as the test. The palette pointed to
        // must outlive the reader too.
        return [=, &master](const fs::path& f) {
            builder::read_sprite_png(f, master, w, h, frames, palette);
        };
    };
    static const SpritePalette kFixed{0, 1, 2, 3};
    const std::vector<ErrorCase> cases = {
        {"not a PNG",
         [](const fs::path& f) { test::write_file(f, "GIF89a not at all a png"); },
         [](const fs::path& f) { builder::read_master_palette_png(f); },
         {"bad.png", "is not a PNG"}},
        {"missing",
         [](const fs::path&) {},
         [](const fs::path& f) { builder::read_master_palette_png(f); },
         {"bad.png", "cannot be read"}},
        {"truncated",
         [](const fs::path& f) {
             write_png(f, Canvas(16, 16, grey(3)));
             // The old contents are read before the file is rewritten. Forty bytes keep the PNG
             // signature and the 33-byte start up to the end of the header chunk, so the file is
             // still recognised as a PNG but has no complete image data.
             test::write_file(f, test::read_file(f).substr(0, 40));
         },
         [](const fs::path& f) { builder::read_master_palette_png(f); },
         {"bad.png", "damaged PNG"}},
        {"swatch size",
         [](const fs::path& f) { write_png(f, Canvas(16, 15)); },
         [](const fs::path& f) { builder::read_master_palette_png(f); },
         {"bad.png", "is 16 x 15", "16 x 16"}},
        {"font size",
         [](const fs::path& f) { write_png(f, Canvas(128, 120)); },
         [](const fs::path& f) { builder::read_font_png(f); },
         {"bad.png", "is 128 x 120", "128 x 128"}},
        {"picture width",
         [](const fs::path& f) { write_png(f, Canvas(319, 200)); },
         [&](const fs::path& f) { builder::read_picture_png(f, master); },
         {"is 319 x 200", "320 wide"}},
        {"picture height",
         [](const fs::path& f) { write_png(f, Canvas(320, 201)); },
         [&](const fs::path& f) { builder::read_picture_png(f, master); },
         {"is 320 x 201", "at most 200"}},
        {"picture colour",
         [](const fs::path& f) {
             Canvas c(320, 4);
             // Column and row differ, so a message that swapped them would not match.
             c.at(17, 3) = {255, 0, 0, 255};
             write_png(f, c);
         },
         [&](const fs::path& f) { builder::read_picture_png(f, master); },
         {"bad.png", "pixel (17, 3)", "#FF0000", "not in the master palette", "nearest"}},
        {"sprite size",
         [](const fs::path& f) { write_png(f, Canvas(150, 20)); },
         sprite_reader(20, 20, 8),
         {"is 150 x 20", "expected 160 x 20", "8 frames of 20 x 20"}},
        {"sprite colour not in master",
         [](const fs::path& f) {
             Canvas c(20, 20, Pixel{0, 0, 0, 0});
             // The rest of the canvas is clear, leaving this as the only pixel to be matched.
             c.at(3, 4) = {0, 0, 252, 255};
             write_png(f, c);
         },
         sprite_reader(20, 20, 1),
         {"pixel (3, 4)", "#0000FC", "not in the master palette"}},
        {"sixteen colours",
         [](const fs::path& f) {
             Canvas c(4, 4);  // every pixel its own colour; the 16th is column 3, row 3
             // k / 4 is the column and k % 4 the row, the order in which sprites are packed, so
             // the colour that overflows is at (3, 3). Clear takes one of the sixteen nibble
             // values, which leaves 15 for colours.
             for (int k = 0; k < 16; ++k) c.at(k / 4, k % 4) = grey(k + 1);
             write_png(f, c);
         },
         sprite_reader(4, 4, 1),
         {"pixel (3, 3)", "16th colour", "at most 15"}},
        {"not in fixed palette",
         [](const fs::path& f) {
             Canvas c(4, 4, grey(2));
             // grey(9) is 36 in each channel, #242424. It is in the master palette but not in
             // kFixed, while the fill, grey(2), is in both.
             c.at(1, 2) = grey(9);
             write_png(f, c);
         },
         sprite_reader(4, 4, 1, &kFixed),
         {"pixel (1, 2)", "#242424", "fixed palette"}},
    };
    for (const ErrorCase& c : cases) {
        // A new directory for each case, so the missing file really is missing and no earlier
        // image is read by mistake.
        test::TempDir dir;
        const fs::path file = dir / "bad.png";
        c.make(file);
        try {
            c.read(file);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const builder::BuildError& e) {
            for (const std::string& part : c.expected) {
                // Each part is searched for separately, so the message may word the rest freely
                // and in any order.
                EXPECT_NE(std::string(e.what()).find(part), std::string::npos)
                    << c.name << ": '" << e.what() << "' lacks '" << part << "'";
            }
        }
    }
}

}  // namespace
}  // namespace vellum
