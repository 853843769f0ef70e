// The real player, headless, running plot scripts: the demo's opening, worked out by its
// new-game script, the demo's cut-scene at the well, and a game whose new-game script is missing.

#include <gtest/gtest.h>

#include "support/game_fixture.h"
#include "support/process.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"

namespace vellum::app {
namespace {

namespace fs = std::filesystem;

struct PlayerRun {
    test::TempDir dir;
    test::ProcessResult result;

    PlayerRun(const fs::path& rpg, const std::string& timeline) {
        fs::copy_file(rpg, dir / "game.rpg");
        test::write_file(dir / "timeline.txt", timeline);
        test::ProcessOptions options;
        options.cwd = dir.path();
        options.env["TEMP"] = dir.path().string();
        result = test::run_process(test::vellum_binary(),
                                   {"--headless", "--input", "timeline.txt", "game.rpg"}, options);
    }
    std::vector<std::uint8_t> shot(int t) const {
        return test::bitmap_pixels(dir / ("capture-" + std::to_string(t) + ".bmp"));
    }
    std::vector<test::Rgb> colours(int t) const {
        return test::bitmap_colours(dir / ("capture-" + std::to_string(t) + ".bmp"));
    }
    std::string log() const { return test::read_file(dir / "g_debug.txt"); }
};

// The mean colour of the top 140 rows (above the scene's boxes) as the screen shows them.
test::Rgb mean_colour(const std::vector<std::uint8_t>& page,
                      const std::vector<test::Rgb>& colours) {
    long r = 0, g = 0, b = 0;
    constexpr int kPixels = 320 * 140;
    if (page.size() < 64000 || colours.size() < 256) return {0, 0, 0};
    for (int i = 0; i < kPixels; ++i) {
        const auto& c = colours[page[static_cast<std::size_t>(i)]];
        r += c.r;
        g += c.g;
        b += c.b;
    }
    return {static_cast<int>(r / kPixels), static_cast<int>(g / kPixels),
            static_cast<int>(b / kPixels)};
}

// Whether the 20 x 20 cells with these top-left corners hold the same pixels.
bool same_cell(const std::vector<std::uint8_t>& page, int x1, int y1, int x2, int y2) {
    for (int dy = 0; dy < 20; ++dy) {
        for (int dx = 0; dx < 20; ++dx) {
            const auto at = [&](int x, int y) {
                return page[static_cast<std::size_t>(y * 320 + x)];
            };
            if (at(x1 + dx, y1 + dy) != at(x2 + dx, y2 + dy)) return false;
        }
    }
    return true;
}

// The first row from y0 down at which the line stands at x 8 in white; -1 when none does.
int line_row(const std::vector<std::uint8_t>& page, const std::string& text, int y0) {
    for (int y = y0; y < 192; ++y) {
        if (test::shows_text(page, text, 8, y, 15)) return y;
    }
    return -1;
}

TEST(ScriptRun, TheDemoOpensWithItsScripts) {
    PlayerRun run(VELLUM_DEMO_RPG,
                  "1600 tap Enter\n3300 capture\n5800 capture\n6000 tap Space\n6400 capture\n"
                  "7400 capture\n7500 tap Space\n7600 capture\n8000 quit\n");
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    // The town's script: the map's name framed and centred (14 characters from x 104),
    // outlined in yellow.
    EXPECT_TRUE(test::shows_text(run.shot(3300), "* Willowmere *", 105, 25, 14));
    EXPECT_FALSE(test::shows_text(run.shot(7600), "* Willowmere *", 105, 25, 14))
        << "the banner goes again";
    // The new game's script works out the count and shows it through ${V1}.
    EXPECT_TRUE(test::shows_text(run.shot(5800), "14 lanterns glow on the sills.", 8, 29, 15));
    EXPECT_TRUE(test::shows_text(run.shot(7400), "you. He's by the well, and he looks", 8, 19, 15));
}

// The demo's own tour, which walks through the whole game, watched at the lighting of the lantern.
TEST(ScriptRun, TheDemosCutSceneMovesPeopleTheCameraAndTheColoursAndGivesGifts) {
    const auto tour = test::read_file(fs::path(VELLUM_SOURCE_DIR) / "demo" / "tour.txt");
    PlayerRun run(VELLUM_DEMO_RPG, tour);
    ASSERT_EQ(run.result.status, 0) << run.result.err;

    // Gathered round the well, which the camera has glided to (tile (14, 9) centred: tile (x, y)
    // at screen (20x - 130, 20y - 90)). The elder left (13, 8) for (14, 8), Ren left (13, 9)
    // for (14, 10) and the kid came to (15, 10): each is compared with bare cobbles beside it.
    const auto gathered = run.shot(30400);
    ASSERT_FALSE(gathered.empty());
    EXPECT_TRUE(same_cell(gathered, 130, 70, 110, 70)) << "the elder's old place is empty";
    EXPECT_FALSE(same_cell(gathered, 150, 70, 110, 70)) << "and he stands north of the well";
    EXPECT_TRUE(same_cell(gathered, 130, 90, 110, 90)) << "Ren's old place is empty";
    EXPECT_FALSE(same_cell(gathered, 150, 110, 110, 110)) << "and he stands south of it";
    EXPECT_FALSE(same_cell(gathered, 170, 110, 190, 110)) << "the kid beside him";
    EXPECT_GT(line_row(gathered, "The village gathers round the well.", 100), 140)
        << "the box stands at the bottom, below the scene";

    // The flash: every colour on its way to a warm yellow.
    const auto day = mean_colour(gathered, run.colours(30400));
    const auto flash = mean_colour(run.shot(31300), run.colours(31300));
    EXPECT_GT(flash.r, day.r + 60);
    EXPECT_GT(flash.r, flash.b + 60);
    EXPECT_GE(line_row(run.shot(32600), "The old lantern glows gold, and one", 100), 140);

    // Night over the lake: the same scene's pixels would be the same indices, so a page whose
    // indices mostly differ has moved; its colours are darker and bluer.
    const auto lit = run.shot(32600);
    const auto night = run.shot(35000);
    ASSERT_FALSE(night.empty());
    int moved = 0;
    for (std::size_t i = 0; i < 320 * 140; ++i) moved += lit[i] != night[i] ? 1 : 0;
    EXPECT_GT(moved, 320 * 140 / 2) << "the camera panned away from the well";
    const auto dark = mean_colour(night, run.colours(35000));
    EXPECT_LT(dark.r + dark.g, (day.r + day.g) * 2 / 3);
    EXPECT_GT(dark.b * 3, dark.r * 2) << "blue darkens least";

    // Home again in daylight, with the gift: the herbs came into the bag.
    const auto gift = run.shot(38000);
    const auto back = mean_colour(gift, run.colours(38000));
    EXPECT_NEAR(back.r, day.r, 25) << "the master palette was read again";
    EXPECT_NEAR(back.b, day.b, 25);
    const int row = line_row(gift, "The elder gives Ren 25 coins and two", 100);
    EXPECT_GT(row, 140);
    EXPECT_TRUE(test::shows_text(gift, "herbs: 2 in the bag now.", 8, row + 10, 15));
}

TEST(ScriptRun, AMissingScriptShowsBothMessagesAndTheGameGoesOn) {
    builder::GameSource source;
    source.general.new_game_script = 77;
    test::TempDir dir;
    const auto rpg = test::write_test_game(source, dir.path());
    PlayerRun run(rpg,
                  "1500 tap Enter\n3000 capture\n3200 tap Space\n3600 capture\n3800 tap Space\n"
                  "4600 capture\n5000 quit\n");
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    for (int t : {3000, 3600}) {
        EXPECT_TRUE(test::shows_text(run.shot(t), "Script Error!", 108, 10, 15)) << t;
    }
    EXPECT_TRUE(test::shows_text(run.shot(3000), "failed to unlump 77.ksx", 160 - 4 * 23, 20, 15));
    EXPECT_TRUE(
        test::shows_text(run.shot(3600), "failed to load newgame script 77", 160 - 4 * 32, 20, 15));
    EXPECT_FALSE(test::shows_text(run.shot(4600), "Script Error!", 108, 10, 15));
    EXPECT_NE(run.log().find("Script error: failed to load newgame script 77"), std::string::npos);
}

// A script that never waits must not keep a headless run from its end: the work costs virtual
// time, so --run-for comes. The player runs under a time limit of its own, so that a run that
// never ends fails the test rather than hanging it.
TEST(ScriptRun, ScriptsThatNeverWaitStillLetTheRunEnd) {
    const struct {
        const char* what;
        const char* script;
    } cases[] = {
        {"a loop of nothing", "script 1 { while (1) { } }"},
        {"a loop of wait(0)", "script 1 { while (1) wait(0) }"},
        // Every pass shows the error box, and the held key answers it at once.
        {"error boxes answered by a held key", "script 1 { while (1) cmd 0 () }"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        builder::GameSource source;
        source.general.new_game_script = 1;
        source.script_sources.push_back({"loop.vsa", c.script});
        test::TempDir dir;
        const auto rpg = test::write_test_game(source, dir.path());
        test::write_file(dir / "timeline.txt", "1500 down Enter\n");
        test::ProcessOptions options;
        options.cwd = dir.path();
        options.env["TEMP"] = dir.path().string();
        const auto result = test::run_process(
            "/usr/bin/timeout", {"30", test::vellum_binary().string(), "--headless", "--input",
                                 "timeline.txt", "--run-for", "2500", rpg.string()},
            options);
        EXPECT_EQ(result.status, 0) << result.err;
        const bool boxes = std::string_view(c.what).starts_with("error");
        EXPECT_EQ(test::read_file(dir / "g_debug.txt").find("clean noop") != std::string::npos,
                  boxes);
    }
}

}  // namespace
}  // namespace vellum::app
