/*
 * Saves the shown page as a BMP and reads the bytes back from a temporary directory. The tests
 * check the header, colours and row order, then how a free number is found among names already
 * taken, then how the name is cut from the game's file name and what a failure returns and logs.
 * The fixture makes that directory the current one, so each test reads a debug log of its own.
 */
#include "display/screenshot.h"

#include <gtest/gtest.h>

#include <string>

#include "data/debug_log.h"
#include "display/display_fixture.h"
#include "display/palette.h"
#include "support/temp_dir.h"

namespace vellum::display {
namespace {

// BMP numbers are little-endian. The chars go through uint8_t first because char may be signed,
// and a byte such as 0xFE would then set the higher bits too; the top byte is widened to unsigned
// 32 bits before its shift by 24.
std::uint32_t u32(const std::string& b, std::size_t at) {
    return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
           static_cast<std::uint8_t>(b[at + 2]) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}
std::uint32_t u16(const std::string& b, std::size_t at) {
    return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8;
}

class ScreenshotTest : public test::DisplayTest {
  protected:
    test::TempDir dir;
    // Declared after dir because it is built from dir's path; it is therefore destroyed before
    // dir.
    test::ScopedCwd cwd{dir.path()};  // the debug log lands here
    Palettes palettes;
    std::filesystem::path game = dir / "adventure.rpg";
};

TEST_F(ScreenshotTest, TheShownPageInTheMastersColoursRowsBottomUp) {
    palettes.master[3 * 5] = 63;      // colour 5: (63, 0, 0)
    palettes.master[3 * 6 + 1] = 21;  // colour 6: (0, 21, 40)
    palettes.master[3 * 6 + 2] = 40;
    put_pixel(video, 0, 0, 5, 2);
    put_pixel(video, 319, 199, 6, 2);
    put_pixel(video, 7, 0, 9, 0);  // not the shown page
    video.show_page = 2;
    video.displayed_palette = {};  // half-way through a fade to black
    const auto path = save_screenshot(video, palettes.master, game);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, dir / "advent0.bmp");
    const std::string b = test::read_file(*path);
    // Headers of 14 + 40 bytes, 256 colours of 4 bytes and 320 * 200 pixels: 54 + 1024 + 64000. A
    // row of 320 bytes is already a multiple of four, so BMP row padding adds nothing.
    ASSERT_EQ(b.size(), 65078u);

    EXPECT_EQ(b.substr(0, 2), "BM");
    const struct {
        std::size_t at;
        int size;
        std::uint32_t value;
    } fields[] = {{2, 4, 65078}, {6, 4, 0},     {10, 4, 1078}, {14, 4, 40}, {18, 4, 320},
                  {22, 4, 200},  {26, 2, 1},    {28, 2, 8},    {30, 4, 0},  {34, 4, 64000},
                  {38, 4, 2834}, {42, 4, 2834}, {46, 4, 0},    {50, 4, 0}};
    for (const auto& f : fields) {
        EXPECT_EQ(f.size == 4 ? u32(b, f.at) : u16(b, f.at), f.value) << "offset " << f.at;
    }
    // Colours are stored blue, green, red, zero, with the 6-bit parts times four: 63 becomes 0xFC,
    // 40 becomes 0xA0, 21 becomes 0x54. The length is given because the literals contain zero
    // bytes.
    EXPECT_EQ(b.substr(54 + 4 * 5, 4), std::string("\0\0\xFC\0", 4));
    EXPECT_EQ(b.substr(54 + 4 * 6, 4), std::string("\xA0\x54\0\0", 4));
    EXPECT_EQ(b[1078 + 199 * 320], 5);  // page row 0 is the last row of the file
    EXPECT_EQ(b[1078 + 319], 6);        // page row 199 the first
    EXPECT_EQ(std::count(b.begin() + 1078, b.end(), 0), 64000 - 2);
}

TEST_F(ScreenshotTest, NumbersGoUpPastNamesTakenByAnythingAndNothingIsWrittenWhenAllAre) {
    test::write_file(dir / "precious", "keep");
    std::filesystem::create_symlink(dir / "precious", dir / "advent1.bmp");
    // exists() follows this dangling link and says no, yet writing through it would create the
    // target.
    std::filesystem::create_symlink(dir / "nowhere", dir / "advent2.bmp");
    std::filesystem::create_directory(dir / "advent3.bmp");
    for (int n : {0, 4, 5}) {
        EXPECT_EQ(save_screenshot(video, palettes.master, game),
                  dir / ("advent" + std::to_string(n) + ".bmp"));
    }
    EXPECT_EQ(test::read_file(dir / "precious"), "keep");
    EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
    EXPECT_FALSE(std::filesystem::exists(dir / data::kDebugLogName));

    // With 0, 4 and 5 saved above and 1 to 3 made by hand, this takes the whole range 0 to 99.
    for (int n = 6; n < 100; ++n)
        test::write_file(dir / ("advent" + std::to_string(n) + ".bmp"), "x");
    EXPECT_FALSE(save_screenshot(video, palettes.master, game));
    EXPECT_EQ(test::read_file(dir / "advent99.bmp"), "x");
    EXPECT_NE(test::read_file(dir / data::kDebugLogName).find("all 100 names"), std::string::npos);
}

TEST_F(ScreenshotTest, ShortNamesAndUnwritablePlaces) {
    const struct {
        std::string name, first;
    } cases[] = {{"ab.rpg", "ab0.bmp"},
                 {"sixsix.rpg", "sixsix0.bmp"},
                 {".rpg", "0.bmp"},
                 {"x", "0.bmp"},
                 {"a.b.c.rpg", "a.b.c0.bmp"}};
    for (const auto& c : cases)
        EXPECT_EQ(screenshot_name(dir / c.name, 0), dir / c.first) << c.name;
    EXPECT_FALSE(save_screenshot(video, palettes.master, dir / "no such dir" / "game.rpg"));
    EXPECT_EQ(test::read_file(dir / data::kDebugLogName),
              "screenshot " + (dir / "no such dir" / "game0.bmp").string() +
                  " could not be written: No such file or directory\n");
    Video closed;
    EXPECT_FALSE(save_screenshot(closed, palettes.master, game));
}

}  // namespace
}  // namespace vellum::display
