/*
 * Draws small hand-made sprite blocks and whole pictures on the video pages, then reads the pixels
 * back. A block is a width, a height and 4-bit colour numbers packed four to a word, column by
 * column; a palette table turns the numbers into page colours. The same bits can also lie raw in a
 * page, loaded there from a file, and be grabbed into a block or drawn straight from the page,
 * with or without a SpriteFrames that keeps unpacked frames. Those routes must give the same
 * pixels.
 */
#include "display/sprites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "display/display_fixture.h"
#include "display/palette.h"
#include "display/pictures.h"
#include "support/temp_dir.h"

namespace vellum::display {
namespace {

// Slot 2 of the table maps colour number v to colour 100 + v.
data::WordBuffer palette_table() {
    // A word holds two colours, the even one in its low byte, and a slot is 16 bytes, so slot 2
    // starts at word 16. For v = 2, table[17] gets 102 | 103 << 8.
    data::WordBuffer table(kSpritePaletteTableSize, 0);
    for (int v = 0; v < 16; v += 2) table[16 + v / 2] = (100 + v) | ((101 + v) << 8);
    return table;
}
// An offset in bytes, not words: two slots of 16.
constexpr int kSlot2 = 32;

// A sprite block from its pixels given column by column, one hex digit a pixel.
data::WordBuffer block(int w, int h, const std::string& nibbles) {
    data::WordBuffer b = {w, h};
    for (std::size_t k = 0; k < nibbles.size(); k += 4) {
        std::int32_t word = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            // Digits missing from the last word count as 0, so "123456" gives 0x1234 and 0x5600.
            const char c = k + i < nibbles.size() ? nibbles[k + i] : '0';
            word = (word << 4) | std::stoi(std::string(1, c), nullptr, 16);
        }
        // Words are kept as signed 16-bit values: 0xF200 goes in as -3584.
        b.push_back(word >= 0x8000 ? word - 0x10000 : word);
    }
    return b;
}

class SpriteTest : public test::DisplayTest {
  protected:
    data::WordBuffer palettes = palette_table();

    // The rectangle as digits: the colour number a pixel came from, '.' for the background 0.
    std::string drawn(int x, int y, int w, int h, int page = 0) const {
        std::string s;
        for (int j = 0; j < h; ++j) {
            for (int i = 0; i < w; ++i) {
                const int c = pixel(x + i, y + j, page);
                // Holds for page colours 0 and 100 to 115, the ones slot 2 gives; another colour
                // would index outside the digits.
                s += c == 0 ? '.' : "0123456789ABCDEF"[c - 100];
            }
            s += '\n';
        }
        return s;
    }
};

TEST(SpriteKinds, RecordSizesFollowFromTheFrames) {
    // In the order of kSpriteKinds. The fifth is 20 by 20 pixels: 400 half-bytes make 200 bytes a
    // frame, and 8 frames make 1600.
    const int sizes[] = {5120, 578, 1250, 3200, 1600, 576, 3750};
    for (std::size_t i = 0; i < kSpriteKinds.size(); ++i) {
        EXPECT_EQ(kSpriteKinds[i].record_bytes(), sizes[i]) << kSpriteKinds[i].lump;
    }
}

TEST_F(SpriteTest, PixelsRunDownEachColumnHighNibbleFirst) {
    // Columns of three: 1 2 3 / 4 5 6, so the bytes are 0x12 0x34 0x56.
    const auto b = block(2, 3, "123456");
    // The height is odd and columns are packed without padding, so the second column begins in the
    // low half of byte 0x34.
    EXPECT_EQ(b[2], 0x1234);
    draw_sprite(video, b, 0, palettes, kSlot2, 10, 20, 1);
    EXPECT_EQ(drawn(10, 20, 2, 3, 1), "14\n25\n36\n");
    EXPECT_EQ(video.current_page, 1);

    clear_page(video, 1);
    draw_sprite_mirrored(video, b, 0, palettes, kSlot2, 10, 20, 1);
    EXPECT_EQ(drawn(10, 20, 2, 3, 1), "41\n52\n63\n");
}

TEST_F(SpriteTest, ColourZeroIsTransparentAndAMirroredEmptyLeftColumnIsEmptyOnTheRight) {
    fill_rect(video, 0, 0, 10, 10, 109, 0);  // shows as 9
    // The rows are 0 1 0 and 0 F 2, which over background 9 show as 919 and 9F2. Mirroring turns
    // the columns round within the full width of three, so the empty column moves to the right and
    // the sprite does not slide left.
    const auto b = block(3, 2,
                         "00"
                         "1F"
                         "02");
    draw_sprite(video, b, 0, palettes, kSlot2, 1, 1, 0);
    EXPECT_EQ(drawn(1, 1, 3, 2), "919\n9F2\n");
    fill_rect(video, 0, 0, 10, 10, 109, 0);
    draw_sprite_mirrored(video, b, 0, palettes, kSlot2, 1, 1, 0);
    EXPECT_EQ(drawn(1, 1, 3, 2), "919\n2F9\n");
}

TEST_F(SpriteTest, SpritesAreClippedOnEverySide) {
    const auto solid = block(4, 4, std::string(16, '7'));
    // Clip edges are inclusive, and the page bounds hold even when the clip is wider. At x = -2 a
    // sprite 4 wide covers -2 to 1, which leaves 0 to 1. One solid colour lets the mirrored draw
    // share the expected rectangle.
    const struct {
        ClipRect clip;
        int x, y;
        int x1, y1, x2, y2;
    } cases[] = {
        {{}, -2, 5, 0, 5, 1, 8},
        {{}, 5, -3, 5, 0, 8, 0},
        {{}, 318, 5, 318, 5, 319, 8},
        {{}, 5, 198, 5, 198, 8, 199},
        {{}, -2, -2, 0, 0, 1, 1},
        {{10, 10, 12, 11}, 9, 9, 10, 10, 12, 11},
        {{-20, -20, 400, 400}, 318, 198, 318, 198, 319, 199},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        clear_page(video, 0);
        video.clip = c.clip;
        draw_sprite(video, solid, 0, palettes, kSlot2, c.x, c.y, 0);
        expect_only(107, c.x1, c.y1, c.x2, c.y2);
        clear_page(video, 0);
        draw_sprite_mirrored(video, solid, 0, palettes, kSlot2, c.x, c.y, 0);
        expect_only(107, c.x1, c.y1, c.x2, c.y2);
    }
}

TEST_F(SpriteTest, ABlockClaimingMoreThanItsBufferIsDrawnAsFarAsTheBufferGoes) {
    // Two words hold eight pixels, which at height 2 are four columns: 11, 11, 22, 22. The fifth
    // column lies past the buffer and stays background.
    data::WordBuffer b = {32767, 2, 0x1111, 0x2222};
    draw_sprite(video, b, 0, palettes, kSlot2, 0, 0, 0);
    EXPECT_EQ(drawn(0, 0, 5, 2), "1122.\n1122.\n");
    // No header, half a header, a negative width and a zero height.
    const data::WordBuffer odd[] = {{}, {5}, {-4, 4, 0x1111}, {4, 0, 0x1111}};
    for (const auto& bad : odd) draw_sprite(video, bad, 0, palettes, kSlot2, 0, 0, 0);
    // Element 3 is the last, so a block starting there has a width but no height; -1 starts before
    // the buffer.
    draw_sprite(video, b, 3, palettes, kSlot2, 0, 0, 0);
    draw_sprite(video, b, -1, palettes, kSlot2, 0, 0, 0);
    draw_sprite(video, b, 0, palettes, 10000, 50, 50, 0);  // past the table: colour 0
    EXPECT_EQ(pixel(50, 50), 0);
}

TEST_F(SpriteTest, AWalkaboutFrameCachedInAPageBecomesASpriteBlock) {
    test::TempDir dir;
    const auto& kind = kSpriteKinds[4];
    std::string record(static_cast<std::size_t>(kind.record_bytes()) * 2, '\0');
    const std::size_t frame1 = static_cast<std::size_t>(kind.record_bytes() + kind.frame_bytes());
    record[frame1] = 0x12;  // record 1, frame 1
    record[frame1 + 10] = static_cast<char>(0xF0);
    test::write_file(dir / "quest.pt4", record);

    data::RecordTarget target;
    data::WordBuffer unused;
    set_record_target(video, target, unused, kind.record_bytes(), 2);
    EXPECT_EQ(video.current_page, 2);
    // The record is laid out from page row 20, byte 6400. Its frame 1 begins 200 bytes further on,
    // hence column 200 of that row.
    data::load_record(target, dir / "quest.pt4", 1, 20);
    EXPECT_EQ(get_pixel(video, 200, 20, 2), 0x12);        // byte 20 * 320 + 200
    data::store_record(target, dir / "copy.pt4", 0, 20);  // and back out, unchanged
    EXPECT_EQ(test::read_file(dir / "copy.pt4"), record.substr(1600, 1600));

    data::WordBuffer buffer(300, 0);
    // The block starts at element 1, so the width and height land in 1 and 2 and the bits follow
    // from 3, the first byte in the high half.
    grab_sprite_frame(video, buffer, 1, kind, 2, 20, 1);
    EXPECT_EQ(buffer[1], 20);
    EXPECT_EQ(buffer[2], 20);
    EXPECT_EQ(buffer[3], 0x1200);
    draw_sprite(video, buffer, 1, palettes, kSlot2, 100, 100, 0);
    // Colour 1 at column 0 row 0, colour 2 at column 0 row 1; byte 10 starts column 1.
    EXPECT_EQ(drawn(100, 100, 2, 3), "1F\n2.\n..\n");
}

// Drawing a stored frame straight from its page must give exactly what grabbing it into a
// block and drawing that gives: wholly on the page, cut by each edge, and at the page's end.
TEST_F(SpriteTest, AStoredFrameDrawsAsItsGrabbedBlockWould) {
    const auto& kind = kSpriteKinds[4];
    auto source = page_pixels(video, 2);
    for (std::size_t i = 0; i < source.size(); ++i) {
        // Zero bytes are mixed in so that transparent pixels lie among the coloured ones.
        source[i] = static_cast<std::uint8_t>(i * 37 % 251 % 7 == 0 ? 0 : i * 13 % 256);
    }
    // After the uncut first case, the frames are cut at the left, at the right and bottom, and at
    // the top. The last one's bytes start at 195 * 320 + 7 * 200 = 63800, so its 200 bytes end
    // exactly with the page.
    const struct {
        int row, frame, x, y;
    } cases[] = {
        {5, 3, 100, 50}, {5, 3, -7, 60}, {0, 0, 310, 190}, {20, 7, 40, -12}, {195, 7, 150, 100}};
    // Shared by the cases and by the checks after them, so later draws meet what earlier ones
    // kept.
    SpriteFrames frames;
    for (const auto& c : cases) {
        clear_page(video, 0);
        clear_page(video, 1);
        data::WordBuffer buffer(202, 0);
        grab_sprite_frame(video, buffer, 0, kind, 2, c.row, c.frame);
        draw_sprite(video, buffer, 0, palettes, kSlot2, c.x, c.y, 0);
        draw_stored_sprite(video, 2, c.row, kind, c.frame, palettes, kSlot2, c.x, c.y, 1);
        const auto a = page_pixels(video, 0);
        const auto b = page_pixels(video, 1);
        EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin()))
            << c.row << " " << c.frame << " " << c.x << " " << c.y;
        // Two blank pages would be equal as well, so something must have been drawn; the frame at
        // row 195 is excused from this.
        EXPECT_TRUE(std::any_of(b.begin(), b.end(), [](std::uint8_t p) { return p != 0; }) ||
                    c.row == 195);
        // Kept unpacked, drawn again from what was kept: the same.
        for (int again = 0; again < 2; ++again) {
            clear_page(video, 3);
            draw_stored_sprite(video, frames, 2, c.row, kind, c.frame, palettes, kSlot2, c.x, c.y,
                               3);
            const auto kept = page_pixels(video, 3);
            EXPECT_TRUE(std::equal(a.begin(), a.end(), kept.begin()))
                << c.row << " " << c.frame << " " << again;
        }
    }

    // Cut by a clip.
    set_clip(video, 105, 55, 110, 62);
    clear_page(video, 1);
    clear_page(video, 3);
    // The sprite reaches from (100, 50) to (119, 69), so the clip of 105 to 110 by 55 to 62 cuts
    // it on all four sides.
    draw_stored_sprite(video, 2, 5, kind, 3, palettes, kSlot2, 100, 50, 1);
    draw_stored_sprite(video, frames, 2, 5, kind, 3, palettes, kSlot2, 100, 50, 3);
    // Back to the whole page, since the clip would otherwise cut the draws below too. The bounds
    // are inclusive, hence the - 1.
    set_clip(video, 0, 0, kPageWidth - 1, kPageHeight - 1);
    EXPECT_TRUE(std::equal(page_pixels(video, 1).begin(), page_pixels(video, 1).end(),
                           page_pixels(video, 3).begin()));

    // Whatever changed since a frame was kept shows at once.
    const auto kept_draws_as_drawn = [&](int row, int frame, int offset) {
        clear_page(video, 1);
        clear_page(video, 3);
        // Drawn without frames, this copy depends on nothing kept and is the reference for the one
        // on page 3.
        draw_stored_sprite(video, 2, row, kind, frame, palettes, offset, 100, 50, 1);
        draw_stored_sprite(video, frames, 2, row, kind, frame, palettes, offset, 100, 50, 3);
        const auto drawn = page_pixels(std::as_const(video), 1);
        const auto kept = page_pixels(std::as_const(video), 3);
        return std::equal(drawn.begin(), drawn.end(), kept.begin());
    };
    // From here the frame's 200 bytes fill the last 40 columns of row 6 and the first 160 of row
    // 7. The fill below thus replaces its first 10 bytes, one sprite column, and the draw at (280,
    // 0) on page 2 lands on its first 20.
    const int frame_at = 5 * 320 + 3 * 200;  // row 6, column 280
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"bytes rewritten",
         [&] {
             // Written straight through the span, with no drawing call to announce the change.
             const auto page = page_pixels(video, 2);
             for (int k = 0; k < kind.frame_bytes(); ++k) page[frame_at + k] ^= 0x5A;
         }},
        {"bytes drawn over", [&] { fill_rect(video, 280, 6, 10, 1, 0x33, 2); }},
        {"colours changed in place",
         [&] {
             // The buffer and the offset stay the same and just the contents differ, so comparing
             // those two would not reveal it.
             for (auto& word : palettes) word = word * 3 + 1;
         }},
        // Row 69 frame 3 is kept in the same place as row 5 frame 3.
        {"place shared", [&] { EXPECT_TRUE(kept_draws_as_drawn(69, 3, kSlot2)); }},
        {"drawn over its own bytes",
         [&] { draw_stored_sprite(video, frames, 2, 5, kind, 3, palettes, kSlot2, 280, 0, 2); }},
    };
    for (const auto& [what, change] : changes) {
        // This first draw puts the frame in frames; without it there would be nothing old to show
        // by mistake after the change. The changes run in order and build on one another.
        ASSERT_TRUE(kept_draws_as_drawn(5, 3, kSlot2)) << what;
        change();
        EXPECT_TRUE(kept_draws_as_drawn(5, 3, kSlot2)) << what;
    }
    // Colours from an odd slot, and from slots running off either end of the table.
    for (const int offset : {kSlot2 + 1, -3, static_cast<int>(kSpritePaletteTableSize) * 2 - 8}) {
        // Offsets count bytes, two to a word: 33 starts in the high half of a word, -3 puts
        // colours 0 to 2 before the table, and the last offset leaves colours 8 to 15 past its
        // end.
        EXPECT_TRUE(kept_draws_as_drawn(5, 3, offset)) << offset;
    }
}

TEST_F(SpriteTest, GrabAndPutParkPageBytesTwoToAnElement) {
    for (int i = 0; i < 9; ++i) put_pixel(video, 318 + i, 0, 0xA0 + i, 0);  // folds onto row 1
    data::WordBuffer buffer(8, -99);
    // The size comes from 9 half-byte pixels, but what is copied is a run of five page bytes, not
    // a rectangle: two from the end of row 0 and three from row 1. The -99s around the block must
    // survive.
    grab_block(video, buffer, 1, 318, 0, 3, 3, 0);  // (9 + 1) / 2 = 5 bytes
    EXPECT_EQ(buffer, (data::WordBuffer{-99, 3, 3, static_cast<std::int32_t>(0xA0A1 - 0x10000),
                                        static_cast<std::int32_t>(0xA2A3 - 0x10000),
                                        static_cast<std::int32_t>(0xA400 - 0x10000), -99, -99}));
    clear_page(video, 0);
    put_pixel(video, 3, 1, 0x55, 0);  // just past the five bytes
    // The last element is 0xA400, yet its low byte is not written: the count comes from the 3 by 3
    // header, so (3, 1) keeps 0x55.
    put_block(video, buffer, 1, 318, 0, 0);
    EXPECT_EQ(pixel(318, 0), 0xA0);
    EXPECT_EQ(pixel(319, 0), 0xA1);
    EXPECT_EQ(pixel(2, 1), 0xA4);
    EXPECT_EQ(pixel(3, 1), 0x55);

    // Near the page's end: bytes past it read as 0 and are never written.
    put_pixel(video, 319, 199, 0x77, 0);
    data::WordBuffer tail(4, 0);
    // A 2 by 2 block takes two bytes: 0x77 from the last pixel and a 0 for the one past the page.
    grab_block(video, tail, 0, 319, 199, 2, 2, 0);
    EXPECT_EQ(tail[2], 0x7700);
    put_block(video, tail, 0, 319, 199, 0);
    put_block(video, tail, 0, -5, -1, 0);
    EXPECT_EQ(pixel(319, 199), 0x77);
    // A buffer too short for the block takes what fits.
    data::WordBuffer backing(6, -1);
    // The span has room for the header and two words, while 20 by 20 pixels need 100 words; the
    // last two elements stand guard behind it.
    grab_block(video, std::span(backing).first(4), 0, 0, 0, 20, 20, 0);
    EXPECT_EQ(backing[4], -1);
    EXPECT_EQ(backing[5], -1);
}

TEST_F(SpriteTest, PicturesArePlanar) {
    test::TempDir dir;
    // A record is four planes of 16000 bytes, and byte k of plane p is pixel 4 * k + p. So bytes
    // 0, 16000, 32000 and 48000 are the first four pixels, and byte 1 is the fifth.
    std::string file(64000 * 2, '\0');
    file[0] = 7;
    file[16000] = 8;
    file[32000] = 9;
    file[48000] = 10;
    file[1] = 11;
    file[64000 + 15999] = 12;  // record 1: pixel 4 * 15999 = (316, 199)
    test::write_file(dir / "quest.mxs", file);

    load_picture(video, dir / "quest.mxs", 0, 3);
    EXPECT_EQ(video.current_page, 3);
    EXPECT_EQ(pixel(0, 0, 3), 7);
    EXPECT_EQ(pixel(1, 0, 3), 8);
    EXPECT_EQ(pixel(2, 0, 3), 9);
    EXPECT_EQ(pixel(3, 0, 3), 10);
    EXPECT_EQ(pixel(4, 0, 3), 11);
    load_picture(video, dir / "quest.mxs", 1, 2);
    EXPECT_EQ(pixel(316, 199, 2), 12);

    // Storing gives the same bytes back, into the record asked for and nowhere else.
    store_picture(video, dir / "copy.mxs", 1, 3);
    const std::string copy = test::read_file(dir / "copy.mxs");
    // Storing record 1 in a new file also makes room for record 0, which reads as zeros.
    ASSERT_EQ(copy.size(), 128000u);
    EXPECT_EQ(copy.substr(64000), file.substr(0, 64000));
    EXPECT_EQ(copy.substr(0, 64000), std::string(64000, '\0'));

    // A missing file leaves the page; a short one reads as zeros past its end.
    load_picture(video, dir / "none.mxs", 0, 3);
    EXPECT_EQ(pixel(0, 0, 3), 7);
    test::write_file(dir / "short.mxs", std::string(1, '\x05'));
    load_picture(video, dir / "short.mxs", 0, 3);
    EXPECT_EQ(pixel(0, 0, 3), 5);
    EXPECT_EQ(pixel(1, 0, 3), 0);
    // A negative record and page number 9 must both leave page 3 as the short file made it.
    load_picture(video, dir / "quest.mxs", -1, 3);
    load_picture(video, dir / "quest.mxs", 0, 9);
    EXPECT_EQ(pixel(0, 0, 3), 5);
}

}  // namespace
}  // namespace vellum::display
