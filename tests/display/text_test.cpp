/*
 * Draws text and boxes on 320 by 200 pages and checks the colour numbers left in the pixels, then
 * checks the built-in font's words directly. The text tests write their own glyphs into the buffer
 * selected as the font, so the expected pixels follow from known bits. The box tests compare the
 * whole page with a formula for frame, interior and untouched pixels. A glyph is four 16-bit
 * words, two columns to a word, and character c starts at word 4 * c.
 */
#include "display/text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "display/boxes.h"
#include "display/display_fixture.h"
#include "display/font.h"

namespace vellum::display {
namespace {

class TextTest : public test::DisplayTest {
  protected:
    TextState text;

    void SetUp() override {
        DisplayTest::SetUp();
        set_font(text, text.font_buffer);
    }
    // Character c's columns, each a byte of rows (bit 0 the top).
    void glyph(int c, std::array<int, 8> columns) {
        for (int i = 0; i < 4; ++i) {
            // The even column is the low byte, the odd one the high byte. Columns 0 and 0xFF make
            // 0xFF00 = 65280, stored as 65280 - 65536 = -256, the sign-extended form of a font
            // word.
            const int word = columns[2 * i] | (columns[2 * i + 1] << 8);
            text.font_buffer[static_cast<std::size_t>(4 * c + i)] =
                word >= 0x8000 ? word - 0x10000 : word;
        }
    }
};

TEST_F(TextTest, ColumnsComeFromAlternateBytesRowsFromBits) {
    glyph('A', {0x01, 0x80, 0, 0, 0, 0, 0, 0xFF});
    set_text_colour(text, 5, 0);
    draw_text(video, text, "A", 10, 20, 1);
    EXPECT_EQ(video.current_page, 1);
    EXPECT_EQ(picture(10, 20, 8, 8, 5, 1),
              "#......#\n"
              ".......#\n"
              ".......#\n"
              ".......#\n"
              ".......#\n"
              ".......#\n"
              ".......#\n"
              ".#.....#\n");
}

TEST_F(TextTest, BackgroundZeroLeavesThePictureOthersPaintTheCell) {
    glyph('x', {0x01, 0, 0, 0, 0, 0, 0, 0});
    glyph(0, {0, 0, 0, 0, 0, 0, 0, 0});
    fill_rect(video, 0, 0, 320, 200, 9, 0);
    set_text_colour(text, 4, 0);
    draw_text(video, text, "xx", 0, 0, 0);
    EXPECT_EQ(pixel(0, 0), 4);
    EXPECT_EQ(pixel(8, 0), 4);
    // Each x sets one pixel, so only two of the 320 * 200 = 64000 lose colour 9. Painted cells
    // would have replaced 128.
    EXPECT_EQ(std::count(video.pages[0].begin(), video.pages[0].end(), 9), 64000 - 2);

    set_text_colour(text, 4, 1);
    draw_text(video, text, std::string("x\0", 2), 0, 10, 0);  // code 0 is drawn like any other
    EXPECT_EQ(picture(0, 10, 17, 8, 1),
              ".###############.\n"
              "################.\n"
              "################.\n"
              "################.\n"
              "################.\n"
              "################.\n"
              "################.\n"
              "################.\n");
    EXPECT_EQ(pixel(0, 10), 4);
}

TEST_F(TextTest, TextIsNotClippedButNeverLeavesThePage) {
    glyph('#', {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    set_text_colour(text, 3, 0);
    // A pixel's place is y * 320 + x, so of columns 316 to 323 the last four, x = 320 to 323 in
    // row 0, land at x = 0 to 3 in row 1.
    draw_text(video, text, "#", 316, 0, 0);  // runs on into the next rows' first columns
    EXPECT_EQ(pixel(319, 0), 3);
    EXPECT_EQ(pixel(0, 1), 3);
    EXPECT_EQ(pixel(3, 1), 3);
    EXPECT_EQ(pixel(4, 1), 0);
    draw_text(video, text, "##", 310, 196, 0);
    draw_text(video, text, "#", -4, -4, 0);
    EXPECT_EQ(pixel(0, 0), 3);  // row -1's tail lands at the start of row 0
    // A font shorter than 256 characters has blank glyphs past its end.
    const data::WordBuffer short_font(8, -1);
    // Eight words cover only characters 0 and 1. -1 sets all 16 bits, so character 1 fills its 8 *
    // 8 = 64 pixels while 2 and 255 add none.
    set_font(text, short_font);
    set_text_colour(text, 6, 0);
    draw_text(video, text, "\x01\x02\xFF", 100, 100, 0);
    EXPECT_EQ(std::count(video.pages[0].begin(), video.pages[0].end(), 6), 64);
}

TEST_F(TextTest, DrawingReadsTheCurrentFontsWordsAsTheyAreNow) {
    set_text_colour(text, 8, 0);
    draw_text(video, text, "B", 0, 0, 0);
    EXPECT_EQ(std::count(video.pages[0].begin(), video.pages[0].end(), 8), 0);
    // set_font is not called again, so the pixel appears only if drawing reads the buffer itself,
    // not an earlier copy. A font buffer must therefore outlive the drawing that uses it.
    glyph('B', {0x01, 0, 0, 0, 0, 0, 0, 0});  // as a ".fnt" load into the buffer would
    draw_text(video, text, "B", 0, 0, 0);
    EXPECT_EQ(pixel(0, 0), 8);
}

TEST_F(TextTest, OutlinedTextRingsTheBodyInColour240) {
    glyph('.', {0x01, 0, 0, 0, 0, 0, 0, 0});
    set_text_colour(text, 1, 2);
    // The body lands one pixel right of and below the given position, and its colours stay set in
    // the text state afterwards, replacing 1 and 2.
    draw_outlined_text(video, text, ".", 50, 60, 14, 0);
    EXPECT_EQ(picture(50, 60, 3, 3, 240),
              ".#.\n"
              "#.#\n"
              ".#.\n");
    EXPECT_EQ(pixel(51, 61), 14);
    EXPECT_EQ(text.foreground, 14);
    EXPECT_EQ(text.background, 0);
}

TEST(CenterTextX, CentresWithinTheScreen) {
    // Characters are 8 pixels wide: ten at 160 start at 160 - 40 = 120. "ab" at 2 would start at
    // -6 and moves to 0; "abc" at 318 would pass the right edge and moves to 319 - 24 = 295. The
    // right limit wins over the left, so fifty characters give 319 - 400 = -81.
    const struct {
        std::string text;
        int centre, x;
    } cases[] = {
        {"Loading...", 160, 120}, {std::string(40, 'a'), 160, -1},  {"", 160, 160}, {"ab", 2, 0},
        {"abc", 318, 295},        {std::string(50, 'a'), 160, -81},
    };
    for (const auto& c : cases) EXPECT_EQ(center_text_x(c.text, c.centre), c.x) << c.text;
}

class BoxTest : public test::DisplayTest {
  protected:
    // The box's classes of pixel, one letter each: i interior, f frame, . untouched.
    void expect_box(int interior, int frame, bool stippled) {
        int wrong = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                // A 240 by 100 box around (160, 100) starts at (40, 50). Its top and left sides
                // lie inside that area, its right side (280) and bottom (150) one past it.
                const bool in_frame = ((y == 50 || y == 150) && x >= 40 && x <= 279) ||
                                      (x == 40 && y >= 50 && y <= 149) ||
                                      (x == 280 && y >= 50 && y <= 150);
                const bool in_interior = x >= 40 && x <= 279 && y >= 50 && y <= 149;
                // 100 rows: the top has 100 left to draw, so even column offsets are set there.
                const bool dotted = ((x - 40) + (100 - (y - 50))) % 2 == 0;
                const int expected = in_frame      ? frame
                                     : in_interior ? (!stippled || dotted ? interior : 0)
                                                   : 0;
                // Each mismatch is counted but only the first three are printed, so a misplaced
                // box does not flood the log.
                if (pixel(x, y) != expected && wrong++ < 3) {
                    ADD_FAILURE() << "(" << x << ", " << y << ") is " << pixel(x, y);
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
};

TEST_F(BoxTest, TheFrameTakesOneColumnRightAndOneRowBelow) {
    // The style number 3 gives interior 16 * 3 + 2 = 50 and frame 16 * 3 + 12 = 60.
    draw_box(video, 160, 100, 240, 100, 3, 0);
    expect_box(50, 60, false);
}

TEST_F(BoxTest, TheTranslucentInteriorIsACheckerboard) {
    draw_box_translucent(video, 160, 100, 240, 100, 3, 0);
    expect_box(50, 60, true);
}

TEST_F(BoxTest, OddSizesAndTheClip) {
    draw_box(video, 10, 10, 5, 3, 0, 0);  // left 8, top 9
    EXPECT_EQ(picture(8, 9, 6, 4, 12),
              "######\n"
              "#....#\n"
              "#....#\n"
              "######\n");
    EXPECT_EQ(picture(8, 9, 6, 4, 2),
              "......\n"
              ".####.\n"
              ".####.\n"
              "......\n");
    clear_page(video, 0);
    draw_box(video, 0, 0, 100, 100, 1, 0);  // the clip keeps it on the page
    EXPECT_EQ(pixel(0, 0), 18);
    EXPECT_EQ(pixel(50, 10), 28);
}

TEST(BuiltinFont, EveryPrintableCharacterAndTheMenuSignsHaveTheirOwnGlyphInsideTheirCell) {
    const auto& font = builtin_font();
    // insert returns false in second for a glyph already present, which catches two characters
    // drawn alike.
    std::set<std::array<std::int32_t, 4>> glyphs;
    for (int c = 0; c < 256; ++c) {
        std::array<std::int32_t, 4> g{};
        for (int i = 0; i < 4; ++i) {
            g[static_cast<std::size_t>(i)] = font[static_cast<std::size_t>(4 * c + i)];
            // Words as a file would give them: 16 bits, sign-extended.
            ASSERT_GE(g[static_cast<std::size_t>(i)], -32768);
            ASSERT_LE(g[static_cast<std::size_t>(i)], 32767);
        }
        const bool blank = g == std::array<std::int32_t, 4>{};
        // The menus' separator (1) and arrows (24, 25) are drawn too.
        const bool drawn = (c > 32 && c < 127) || c == 1 || c == 24 || c == 25;
        EXPECT_EQ(blank, !drawn) << c;
        if (drawn) {
            EXPECT_TRUE(glyphs.insert(g).second) << "a second " << char(c);
        }
        // Column 0 and columns 6 and 7 stay blank, so characters never touch.
        EXPECT_EQ(g[0] & 0xFF, 0) << c;
        EXPECT_EQ(g[3], 0) << c;
    }
}

}  // namespace
}  // namespace vellum::display
