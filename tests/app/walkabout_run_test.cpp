// The real player, headless, walking small maps: what a person would see on the screen.

#include <gtest/gtest.h>

#include <set>

#include "platform/bitmap.h"
#include "support/fixtures.h"
#include "support/game_fixture.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace vellum::app {
namespace {

namespace fs = std::filesystem;

// The builder's test game draws tile t in colour t and walkabout frame f in colour f + 1, so a
// pixel says which tile or frame is on screen there.
constexpr int kSouthFrame = 5;  // frame 4: facing south, first step
// Frame f is drawn in colour f + 1, so these are frames 0 and 1. Which step of the walk a capture
// catches is left open, so the tests accept either colour.
constexpr int kNorthFrames[] = {1, 2};
constexpr int kEastFrames[] = {3, 4};

// Each test shapes source through map, then calls run(), and afterwards reads the screen back from
// the bitmaps the player left in dir. Changes made to source after run() have no effect on that
// game.
class WalkaboutRun : public ::testing::Test {
  protected:
    test::TempDir dir;
    builder::GameSource source;
    // This refers into source, so source has to be declared first, and resizing source.maps would
    // leave the reference dangling.
    builder::Map& map = source.maps[0];

    void SetUp() override {
        // The 16 x 10 map fills the screen exactly, so the camera rests at 0, 0.
        for (int y = 0; y < map.height; ++y) {
            // The colour names the column: 20 to 35 across the 16 columns, clear of the frame
            // colours 1 to 5, so a pixel is plainly either map or hero.
            for (int x = 0; x < map.width; ++x) map.tile(x, y) = static_cast<std::uint8_t>(20 + x);
        }
        source.general.set(builder::GameOption::skip_title);
        source.general.start_x = 3;
        source.general.start_y = 3;
    }

    // The game is written out here, from source as it stands at the call. The player's working
    // directory is dir, which is where the timeline is found and the captures are looked for.
    test::ProcessResult run(const std::string& timeline) {
        const auto rpg = test::write_test_game(source, dir.path(), "walk.rpg");
        test::write_file(dir / "timeline.txt", timeline);
        test::ProcessOptions options;
        options.cwd = dir.path();
        options.env["TEMP"] = (dir / "temp").string();
        fs::create_directories(dir / "temp");
        return test::run_process(test::vellum_binary(),
                                 {"--headless", "--input", "timeline.txt", rpg.string()}, options);
    }

    std::string capture(int t) const {
        return test::read_file(dir / ("capture-" + std::to_string(t) + ".bmp"));
    }
    // Gives -1, which no colour can equal, when the capture is not a full-size bitmap.
    int pixel(int t, int x, int y) const {
        const std::string bmp = capture(t);
        if (bmp.size() != platform::kBitmapFileSize) return -1;
        // The pixels follow 54 bytes of headers and 256 palette entries of 4 bytes: 54 + 1024 =
        // 1078. Rows are stored bottom first, so pixel (70, 70) is at 1078 + 129 * 320 + 70 =
        // 42428. The cast keeps colours above 127 from turning negative.
        return static_cast<unsigned char>(
            bmp[1078 + static_cast<std::size_t>((199 - y) * 320 + x)]);
    }
    // The red and green of palette entry c as the capture shows it.
    std::pair<int, int> shown_colour(int t, int c) const {
        const std::string bmp = capture(t);
        if (bmp.size() != platform::kBitmapFileSize) return {-1, -1};
        // A palette entry is stored blue, green, red, spare, so for colour 0 red is at byte 56 and
        // green at 55.
        const auto at = static_cast<std::size_t>(54 + 4 * c);
        return {static_cast<unsigned char>(bmp[at + 2]), static_cast<unsigned char>(bmp[at + 1])};
    }
    // The colour in the middle of the tile (tx, ty).
    int tile_pixel(int t, int tx, int ty) const { return pixel(t, tx * 20 + 10, ty * 20 + 10); }
    // No log reads as an empty one, so a search in it just finds nothing.
    std::string debug_log() const {
        return fs::exists(dir / "g_debug.txt") ? test::read_file(dir / "g_debug.txt") : "";
    }
};

TEST_F(WalkaboutRun, ANewGameShowsTheHeroOnTheStartMapAndWalksATileAtATime) {
    const auto result =
        run("2500 capture\n"
            "2600 hold Right 500\n"  // one tile and a bit: the second step completes too
            "4000 capture\n"
            "4100 hold Up 100\n"
            "5000 capture\n"
            "5100 quit\n");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(tile_pixel(2500, 3, 3), kSouthFrame) << "the hero faces south at the start";
    EXPECT_EQ(tile_pixel(2500, 4, 3), 24) << "the map around it";
    EXPECT_EQ(tile_pixel(2500, 0, 0), 20);

    EXPECT_EQ(tile_pixel(4000, 3, 3), 23) << "left the start";
    // How many whole steps the hold yields is not fixed, so row 3 is searched for an east-facing
    // hero. With none found, at stays -1 and the next check fails.
    int at = -1;
    for (int tx = 4; tx < 9; ++tx) {
        const int p = tile_pixel(4000, tx, 3);
        if (p == kEastFrames[0] || p == kEastFrames[1]) at = tx;
    }
    EXPECT_GE(at, 5) << "whole tiles east, facing east";
    // Even a short hold completes a whole step, so the hero is now in row 2 and the tile below
    // shows its map colour again, 25 if at is 5.
    const int up = tile_pixel(5000, at, 2);
    EXPECT_TRUE(up == kNorthFrames[0] || up == kNorthFrames[1]) << up;
    EXPECT_EQ(tile_pixel(5000, at, 3), 20 + at);
}

TEST_F(WalkaboutRun, WallsBlockFromEitherSideAndOverheadTilesCoverTheHero) {
    map.pass(4, 3) = builder::kWallWest;   // the east neighbour's west wall stops a step east
    map.pass(3, 3) = builder::kWallNorth;  // the start tile's own north wall stops a step north
    map.pass(3, 4) = builder::kOverhead;
    const auto result =
        run("2600 hold Right 300\n"
            "3200 hold Up 300\n"
            "3800 capture\n"
            "3900 hold Down 300\n"
            "4500 capture\n"
            "4600 quit\n");
    EXPECT_EQ(result.status, 0) << result.err;
    // This one pixel covers both walls: had the step east gone through, column 3's colour 23 would
    // be here instead of the hero.
    const int facing_north = tile_pixel(3800, 3, 3);
    EXPECT_TRUE(facing_north == kNorthFrames[0] || facing_north == kNorthFrames[1])
        << "turned but did not move: " << facing_north;
    // An overhead tile looks the same with or without a hero under it, so this check needs the
    // next one, which shows that he left the start tile.
    EXPECT_EQ(tile_pixel(4500, 3, 4), 23) << "behind the overhead tile";
    EXPECT_EQ(tile_pixel(4500, 3, 3), 23) << "and no longer on the start tile";
}

TEST_F(WalkaboutRun, TheMapNameShowsOnArrivalAndTheCameraFollowsOnABigMap) {
    builder::Map big(40, 30, 0);
    for (int y = 0; y < big.height; ++y) {
        // Neighbouring tiles differ by 1 along either axis, so a camera one tile off changes the
        // colour read.
        for (int x = 0; x < big.width; ++x) big.tile(x, y) = static_cast<std::uint8_t>(x + y);
    }
    big.name = "Testville";
    big.properties.name_ticks = 30;
    // Assigning through the reference replaces source.maps[0] itself, so run() writes the big map.
    map = big;
    source.general.start_x = 20;
    source.general.start_y = 15;
    const auto result =
        run("2500 capture\n2600 hold Right 250\n3500 capture\n"
            "5000 capture\n5100 quit\n");
    EXPECT_EQ(result.status, 0) << result.err;
    // The leader at 400, 300 stands at 150, 90 on screen: the camera at 250, 210 keeps it
    // there, so pixel 5, 5 shows tile (12, 10).
    EXPECT_EQ(pixel(2500, 160, 100), kSouthFrame);
    EXPECT_EQ(pixel(2500, 5, 5), 12 + 10);
    // One tile east puts the camera at 270, 210, and pixel 5, 5 falls in tile (275 / 20, 215 / 20)
    // = (13, 10).
    EXPECT_EQ(pixel(3500, 5, 5), 13 + 10) << "a tile further east";
    // The tiles behind this strip are columns 17 to 23 of row 19, colours 36 to 42, so any 15
    // counted comes from the text.
    int lit = 0;
    for (int x = 100; x < 220; ++x) {
        for (int y = 180; y < 190; ++y) lit += pixel(2500, x, y) == 15 ? 1 : 0;
    }
    EXPECT_GT(lit, 20) << "the map's name at the bottom";
    lit = 0;
    for (int x = 100; x < 220; ++x) {
        for (int y = 180; y < 190; ++y) lit += pixel(5000, x, y) == 15 ? 1 : 0;
    }
    EXPECT_EQ(lit, 0) << "gone after its 30 ticks";
}

TEST_F(WalkaboutRun, AnimatedTilesStepThroughTheirPattern) {
    map.tile(0, 0) = 160;  // pattern 0's first tile
    auto& anim = source.tilesets[0].animations[0];
    anim.start_offset = 100;
    anim.codes = {3, 5, 4, 5};  // right 1, wait 4, left 1, wait 4
    anim.operands = {1, 4, 1, 4};
    std::string timeline;
    // Nineteen captures, from 2500 to 3490, sample the cycle closely enough to meet both of its
    // tiles.
    for (int t = 2500; t < 3500; t += 55) timeline += std::to_string(t) + " capture\n";
    timeline += "3600 quit\n";
    const auto result = run(timeline);
    EXPECT_EQ(result.status, 0) << result.err;
    std::set<int> seen;
    for (int t = 2500; t < 3500; t += 55) seen.insert(tile_pixel(t, 0, 0));
    // Comparing the whole set also rules out a third tile, and a bad capture would add -1.
    EXPECT_EQ(seen, (std::set<int>{100, 101}));
}

TEST_F(WalkaboutRun, AHarmTileThatKillsTheLastHeroEndsTheGameInRed) {
    // With the title skipped as well, the end of the game has no screen to return to, so the
    // player exits before the capture at 60000.
    source.general.set(builder::GameOption::skip_load_menu);
    map.pass(4, 3) = builder::kHarm;
    map.properties.harm_damage = 999;
    const auto result = run("2600 hold Right 100\n3200 capture\n60000 capture\n");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_FALSE(fs::exists(dir / "capture-60000.bmp")) << "the game, and with it the run, ended";
    const auto [red, green] = shown_colour(3200, 0);
    EXPECT_GT(red, 0) << "black fading to red";
    EXPECT_EQ(green, 0);
}

TEST_F(WalkaboutRun, BadMapSizesAreReportedAndPlayedAsFarAsTheyFit) {
    auto lumps = builder::build_lumps(source);
    // Width 300 by height 300 claims 90000 tiles; the layers hold 32002.
    auto& tile_map = builder::find_lump(lumps, builder::map_lump_name(source, 0, 't'))->data;
    // Width and then height, low byte first: 300 is stored as 44, 1.
    tile_map[7] = static_cast<char>(300 & 0xFF);
    tile_map[8] = static_cast<char>(300 >> 8);
    tile_map[9] = static_cast<char>(300 & 0xFF);
    tile_map[10] = static_cast<char>(300 >> 8);
    // The altered lumps are archived directly, because run() would build the game afresh from
    // source and lose the change.
    builder::write_archive(dir / "walk.rpg", lumps);
    test::write_file(dir / "timeline.txt", "2600 hold Down 2000\n5000 capture\n5100 quit\n");
    test::ProcessOptions options;
    options.cwd = dir.path();
    const auto result = test::run_process(
        test::vellum_binary(), {"--headless", "--input", "timeline.txt", "walk.rpg"}, options);
    EXPECT_EQ(result.status, 0) << result.err;
    // 300 x 106 is 31800 tiles, which fits in 32002; one more row would need 32100.
    EXPECT_NE(debug_log().find("claims 300 x 300 tiles; playing it as 300 x 106"),
              std::string::npos)
        << debug_log();
    // Any colour will do: a full-size capture shows that the player was still drawing after the
    // walk.
    EXPECT_NE(pixel(5000, 160, 100), -1);
}

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with this macro, Clang through __has_feature.
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

// The whole player, walking the demo's town for twenty seconds, keeps within 16 MB.
TEST(WalkaboutMemory, AWalkOnTheDemoStaysSmall) {
    if (kSanitized) GTEST_SKIP() << "the sanitizers' shadow memory is not the player's";
    test::TempDir dir;
    fs::copy_file(VELLUM_DEMO_RPG, dir / "demo.rpg");
    // There is no quit here; --run-for ends the run at 20000, after the last capture.
    test::write_file(dir / "timeline.txt",
                     "1500 tap Enter\n3400 hold Up 900\n4600 hold Right 500\n5400 hold Down 200\n"
                     "7600 hold Left 3000\n11000 hold Down 1000\n13000 hold Right 4000\n"
                     "19000 capture\n");
    test::ProcessOptions options;
    options.cwd = dir.path();
    options.env["TEMP"] = dir.path().string();
    const auto result = test::run_process(
        test::vellum_binary(),
        {"--headless", "--input", "timeline.txt", "--run-for", "20000", "demo.rpg"}, options);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(fs::exists(dir / "capture-19000.bmp"));
    // A peak of 0 would mean nothing was measured, and would slip under the limit below.
    EXPECT_GT(result.peak_rss_kb, 0);
    EXPECT_LT(result.peak_rss_kb, 16 * 1024);
}

}  // namespace
}  // namespace vellum::app
