// The real player, headless, on the demo's town: talking to villagers, reading their boxes,
// choosing, and the one-time lantern that is gone once found.

#include <gtest/gtest.h>

#include "support/process.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"

namespace vellum::app {
namespace {

namespace fs = std::filesystem;

// The first of a box's lines, outlined, stands at (8, 9); line k 10 pixels further down.
bool box_line(const std::vector<std::uint8_t>& page, const std::string& text, int k) {
    return !page.empty() && test::shows_text(page, text, 8, 9 + 10 * k, 15);
}

TEST(TextBoxRun, TalkingChoosingAndTheLanternThatGoesOnceFound) {
    test::TempDir dir;
    fs::copy_file(VELLUM_DEMO_RPG, dir / "demo.rpg");
    // The demo's tour up to the lantern, then off it and onto it once more.
    test::write_file(dir / "timeline.txt",
                     "1600 tap Enter\n"
                     "6000 tap Space\n6800 tap Space\n"  // the new game's two boxes
                     "7200 hold Up 1300\n8800 hold Left 500\n9500 hold Up 500\n"
                     "10200 tap Space\n11000 capture\n"  // the elder's box with its choices
                     "11200 tap Space\n12000 capture\n"  // "I'll find it": the coins
                     "12200 tap Space\n"
                     "12900 hold Left 3200\n16400 hold Down 2650\n"
                     "19300 hold Right 150\n20100 capture\n"  // on the lantern
                     "20300 tap Space\n20800 capture\n"       // closed: the lantern is gone
                     "20900 hold Left 150\n21400 hold Right 150\n22200 capture\n"  // back on
                     "22400 quit\n");
    test::ProcessOptions options;
    options.cwd = dir.path();
    options.env["TEMP"] = dir.path().string();
    const auto result = test::run_process(
        test::vellum_binary(), {"--headless", "--input", "timeline.txt", "demo.rpg"}, options);
    ASSERT_EQ(result.status, 0) << result.err;
    const auto shot = [&](int t) {
        return test::bitmap_pixels(dir / ("capture-" + std::to_string(t) + ".bmp"));
    };

    const auto elder = shot(11000);
    EXPECT_TRUE(box_line(elder, "Ah, Ren, just the one I wanted.", 0)) << "${H0} is the hero";
    EXPECT_TRUE(box_line(elder, "Will you look for it before dark?", 3));
    // Both choices centred on x 160 under the box, the cursor's in yellow.
    EXPECT_TRUE(test::shows_text(elder, "I'll find it", 113, 103, 14));
    EXPECT_TRUE(test::shows_text(elder, "Not now", 133, 113, 7));

    EXPECT_TRUE(box_line(shot(12000), "Bless you. Take these ten coins for", 0))
        << "the choice set the quest tag, which leads on to the next box";

    const auto found = shot(20100);
    EXPECT_TRUE(box_line(found, "Something glows in the tall grass...", 0));
    EXPECT_FALSE(box_line(shot(20800), "Something glows in the tall grass...", 0));
    const auto again = shot(22200);
    ASSERT_FALSE(again.empty());
    EXPECT_FALSE(box_line(again, "Something glows in the tall grass...", 0))
        << "a one-time NPC does not come back";
}

}  // namespace
}  // namespace vellum::app
