// The real player, headless, running plot scripts: the demo's opening, worked out by its
// new-game script, and a game whose new-game script is missing.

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
    std::string log() const { return test::read_file(dir / "g_debug.txt"); }
};

TEST(ScriptRun, TheDemoOpensWithItsScripts) {
    PlayerRun run(VELLUM_DEMO_RPG,
                  "1600 tap Enter\n3300 capture\n5800 capture\n6000 tap Space\n6700 capture\n"
                  "6800 tap Space\n7600 capture\n8000 quit\n");
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    // The town's script: the map's name framed and centred (14 characters from x 104),
    // outlined in yellow.
    EXPECT_TRUE(test::shows_text(run.shot(3300), "* Willowmere *", 105, 25, 14));
    EXPECT_FALSE(test::shows_text(run.shot(7600), "* Willowmere *", 105, 25, 14))
        << "the banner goes again";
    // The new game's script works out the count and shows it through ${V1}.
    EXPECT_TRUE(test::shows_text(run.shot(5800), "14 lanterns glow on the sills.", 8, 29, 15));
    EXPECT_TRUE(test::shows_text(run.shot(6700), "you. He's by the well, and he looks", 8, 19, 15));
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

}  // namespace
}  // namespace vellum::app
