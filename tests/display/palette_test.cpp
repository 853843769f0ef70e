/*
 * Checks how colours reach the screen and how sprite palettes reach their table. Fades and
 * set_palette take six-bit components from a flat colour or the master palette into
 * video.displayed_palette, and present the shown page with it. The fade tests therefore read the
 * recorded pictures and sleeps as well as the final palette. Sprite palettes follow a separate
 * path: eight words from a file in one of two layouts go into a slot of the table, whose bytes are
 * then looked up one at a time.
 */
#include "display/palette.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "display/display_fixture.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace vellum::display {
namespace {

using test::DisplayTest;

// For colours 0 to 15, bit 0 gives 32 of blue, bit 1 of green and bit 2 of red, and bit 3 adds 16
// to all three. Colour 14 is 8 + 4 + 2, hence 48, 48, 16. The checked colours from 16 up are
// black.
TEST(StartupColours, FollowTheBitsOfTheColourNumber) {
    data::WordBuffer master(kMasterPaletteSize, 0);
    set_startup_colours(master);
    const struct {
        int colour, red, green, blue;
    } cases[] = {{0, 0, 0, 0},     {1, 0, 0, 32},   {2, 0, 32, 0},   {4, 32, 0, 0},
                 {7, 32, 32, 32},  {8, 16, 16, 16}, {9, 16, 16, 48}, {14, 48, 48, 16},
                 {15, 48, 48, 48}, {16, 0, 0, 0},   {255, 0, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(master[3 * c.colour], c.red) << c.colour;
        EXPECT_EQ(master[3 * c.colour + 1], c.green) << c.colour;
        EXPECT_EQ(master[3 * c.colour + 2], c.blue) << c.colour;
    }
}

// Puts a recognisable pixel on page 1 and makes it the shown page. Setting show_page directly
// presents nothing, so the recorded pictures come from the fade alone.
class FadeTest : public DisplayTest {
  protected:
    Palettes palettes;

    void SetUp() override {
        DisplayTest::SetUp();
        put_pixel(video, 3, 4, 200, 1);
        video.show_page = 1;
    }
};

// Each step moves a component one unit towards its target and stops there, so 63 steps cover the
// widest distance, from 63 to 0. A component starting at 10 is done after step 10 and stays at 0.
TEST_F(FadeTest, FadeOutTakes63StepsAndShowsEveryOneButTheFirst) {
    for (std::size_t i = 0; i < video.displayed_palette.size(); ++i) {
        video.displayed_palette[i] = static_cast<std::uint8_t>(i % 64);
    }
    video.displayed_palette[0] = 63;
    video.displayed_palette[1] = 10;
    palettes.faded_in = true;
    fade_out(video, palettes, platform, 0, 0, 0);

    EXPECT_EQ(platform.sleeps, std::vector<int>(63, 10));
    // 62 steps shown during the fade (not the first) and the end shown once more.
    ASSERT_EQ(platform.presented.size(), 63u);
    for (std::size_t n = 0; n < 62; ++n) {
        const auto& shown = platform.presented[n];
        // Picture 0 is step 2, because step 1 is not shown. One sleep of 10 ms has passed by then,
        // and the component that began at 63 stands at 61.
        const int step = static_cast<int>(n) + 2;
        EXPECT_EQ(shown.slept_before_ms, 10 * (step - 1));
        EXPECT_EQ(shown.palette[0], 63 - step);
        EXPECT_EQ(shown.palette[1], std::max(10 - step, 0));
        EXPECT_EQ(shown.page[4 * 320 + 3], 200);  // always the shown page
    }
    EXPECT_EQ(platform.presented[61].palette[0], 0);  // the 63rd step reaches 0
    EXPECT_EQ(platform.presented[62].slept_before_ms, 630);
    EXPECT_EQ(video.displayed_palette, platform::Palette6{});
    EXPECT_FALSE(palettes.faded_in);
}

TEST_F(FadeTest, FadesReachAFlatColourOrTheMasterPalette) {
    video.displayed_palette.fill(20);
    // 70 keeps its low six bits, 70 - 64 = 6. From 20 the red has to rise while green and blue
    // fall, so both directions are covered.
    fade_out(video, palettes, platform, 63, 5, 70);  // only six bits of a component count
    for (std::size_t i = 0; i < 768; i += 3) {
        ASSERT_EQ(video.displayed_palette[i], 63);
        ASSERT_EQ(video.displayed_palette[i + 1], 5);
        ASSERT_EQ(video.displayed_palette[i + 2], 6);
    }
    // The master values run from 0 to 767, well past six bits; entry 70, for example, must arrive
    // as 6.
    std::iota(palettes.master.begin(), palettes.master.end(), 0);
    fade_in(video, palettes, platform);
    for (std::size_t i = 0; i < 768; ++i) ASSERT_EQ(video.displayed_palette[i], i % 64) << i;
    EXPECT_TRUE(palettes.faded_in);
    EXPECT_EQ(platform.presented.back().palette, video.displayed_palette);
}

TEST_F(FadeTest, SetPaletteShowsAtOnce) {
    // Red of colour 200, which is entry 600 of the presented palette.
    palettes.master[3 * 200] = 63;
    set_palette(video, platform, palettes.master);
    ASSERT_EQ(platform.presented.size(), 1u);
    EXPECT_EQ(platform.presented[0].palette[600], 63);
    EXPECT_TRUE(platform.sleeps.empty());
}

// Each call counts down by one and answers true on the step from 1 to 0, so it has to be called
// once a frame. At 0 it answers false, so the fade-in starts once.
TEST(FadeInCountdown, TwoFramesAfterSettingTwoTheFadeInStarts) {
    Palettes palettes;
    palettes.fade_in_pending = 2;
    EXPECT_FALSE(fade_in_due(palettes));
    EXPECT_EQ(palettes.fade_in_pending, 1);
    EXPECT_TRUE(fade_in_due(palettes));
    EXPECT_EQ(palettes.fade_in_pending, 0);
    EXPECT_FALSE(fade_in_due(palettes));
}

// Byte b lies in word b / 2, low half when b is even and high half when odd. A slot has 16 bytes,
// one a colour, so colour 15 of slot 4 is byte 79, the high half of word 39.
TEST(PaletteTable, SlotBytesAreLowThenHigh) {
    data::WordBuffer table(kSpritePaletteTableSize, 0);
    table[39] = 0x4F3E;
    EXPECT_EQ(palette_table_byte(table, 4 * 16 + 15), 0x4F);  // colour 15 of slot 4: byte 79
    EXPECT_EQ(palette_table_byte(table, 78), 0x3E);
    table[40] = -2;  // FE FF as read from a file
    EXPECT_EQ(palette_table_byte(table, 80), 0xFE);
    EXPECT_EQ(palette_table_byte(table, 81), 0xFF);
    EXPECT_EQ(palette_table_byte(table, 898), 0);
    EXPECT_EQ(palette_table_byte(table, -1), 0);
}

// The table starts filled with 7, which tells a slot that was left alone from one that was cleared
// to 0.
class SpritePaletteFile : public ::testing::Test {
  protected:
    test::TempDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in order of
    // declaration.
    std::string prefix = (dir / "quest").string();
    data::WordBuffer table = data::WordBuffer(kSpritePaletteTableSize, 7);
    std::vector<std::string> reported;

    void load(int slot, int n) {
        load_sprite_palette(table, slot, n, prefix,
                            [this](std::string_view m) { reported.emplace_back(m); });
    }
    std::vector<std::int32_t> slot(int s) const {
        return {table.begin() + 8 * s, table.begin() + 8 * s + 8};
    }
    // Palette n's eight words in either layout: 100 n + word.
    static std::vector<std::int32_t> palette(int n) {
        std::vector<std::int32_t> words;
        for (int i = 0; i < 8; ++i) words.push_back(100 * n + i);
        return words;
    }
};

// The second header word is the highest palette served, here 3. Palette n begins at word 8 + 8 *
// n, after the eight header words.
TEST_F(SpritePaletteFile, RecordLayoutServesUpToItsHighestPalette) {
    std::vector<std::int32_t> words = {4444, 3, 0, 0, 0, 0, 0, 0};
    for (int n = 0; n <= 4; ++n) {  // palette 4 is in the file, but past the header's count
        const auto p = palette(n);
        words.insert(words.end(), p.begin(), p.end());
    }
    test::write_file(prefix + ".pal", test::encode_words(words));
    const struct {
        int n;
        std::vector<std::int32_t> expected;
    } cases[] = {{0, palette(0)},
                 {3, palette(3)},
                 {4, std::vector<std::int32_t>(8, 0)},
                 {-1, std::vector<std::int32_t>(8, 0)}};
    for (const auto& c : cases) {
        // The same slot is loaded each time, so a palette that is refused must overwrite the one
        // before it with zeros.
        load(5, c.n);
        EXPECT_EQ(slot(5), c.expected) << c.n;
    }
    EXPECT_EQ(slot(4), std::vector<std::int32_t>(8, 7));
    EXPECT_EQ(slot(6), std::vector<std::int32_t>(8, 7));
    EXPECT_TRUE(reported.empty());
}

// There is no header here: palette n begins at word 8 * n, and the length of the block sets the
// limit. Three palettes fill 24 words, so palette 3 would begin just past the end.
TEST_F(SpritePaletteFile, OldLayoutIsOneBlockOfPalettes) {
    std::vector<std::int32_t> words;
    for (int n = 0; n < 3; ++n) {
        const auto p = palette(n);
        words.insert(words.end(), p.begin(), p.end());
    }
    test::write_file(prefix + ".pal", test::encode_block_file(words));
    load(0, 2);
    EXPECT_EQ(slot(0), palette(2));
    load(1, 3);  // past the block
    EXPECT_EQ(slot(1), std::vector<std::int32_t>(8, 0));
    load(55, 1);  // the last slot
    EXPECT_EQ(slot(55), palette(1));
    EXPECT_TRUE(reported.empty());
}

TEST_F(SpritePaletteFile, AMissingFileIsReportedAndSlotsOutsideTheTableAreLeftAlone) {
    load(2, 0);
    EXPECT_EQ(reported, std::vector<std::string>{"16-color palletes missing from " + prefix});
    EXPECT_EQ(slot(2), std::vector<std::int32_t>(8, 0));
    const data::WordBuffer before = table;
    // Slots run from 0 to 55, so neither of these may write a word.
    load(56, 0);
    load(-1, 0);
    EXPECT_EQ(table, before);
}

// Many palettes at once land as each would alone, in both layouts; a missing file is reported
// once for the lot.
TEST_F(SpritePaletteFile, ABatchLoadsAsEachAloneWould) {
    // Mixes good requests with palettes out of range (9 and -3) and slots outside the table (56
    // and -1). Palette 2 is wanted twice, for slots 4 and 8.
    const std::vector<PaletteRequest> requests = {{4, 2}, {5, 0}, {6, 9}, {7, -3}, {56, 1},
                                                  {-1, 1}, {8, 2}};
    std::vector<std::int32_t> record_words = {4444, 2, 0, 0, 0, 0, 0, 0};
    std::vector<std::int32_t> block_words;
    for (int n = 0; n <= 3; ++n) {
        const auto p = palette(n);
        record_words.insert(record_words.end(), p.begin(), p.end());
        block_words.insert(block_words.end(), p.begin(), p.end());
    }
    for (const auto& file :
         {test::encode_words(record_words), test::encode_block_file(block_words)}) {
        test::write_file(prefix + ".pal", file);
        std::fill(table.begin(), table.end(), 7);
        for (const auto& r : requests) load(r.slot, r.n);
        const data::WordBuffer one_by_one = table;
        // The batch has to start from the same table as the single loads, or slots they left alone
        // would differ.
        std::fill(table.begin(), table.end(), 7);
        load_sprite_palettes(table, requests, prefix);
        EXPECT_EQ(table, one_by_one);
        // Compares with known words too, since two equal tables could both be wrong.
        EXPECT_EQ(slot(4), palette(2));
    }
    std::filesystem::remove(prefix + ".pal");
    reported.clear();
    load_sprite_palettes(table, requests, prefix,
                         [this](std::string_view m) { reported.emplace_back(m); });
    EXPECT_EQ(reported.size(), 1u);
}

}  // namespace
}  // namespace vellum::display
