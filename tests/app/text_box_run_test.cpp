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
                     "6000 tap Space\n7500 tap Space\n"  // the new game's two boxes
                     "7700 hold Up 500\n8400 hold Left 500\n9100 hold Up 500\n"
                     "9800 tap Space\n10600 capture\n"   // the elder's box with its choices
                     "10800 tap Space\n11600 capture\n"  // "I'll find it": the coins
                     "11800 tap Space\n"
                     "12500 hold Left 3200\n16000 hold Down 2650\n"
                     "18900 hold Right 150\n19700 capture\n"  // on the lantern
                     "19900 tap Space\n20400 capture\n"       // closed: the lantern is gone
                     "20500 hold Left 150\n21000 hold Right 150\n21800 capture\n"  // back on
                     "22000 quit\n");
    test::ProcessOptions options;
    options.cwd = dir.path();
    options.env["TEMP"] = dir.path().string();
    const auto result = test::run_process(
        test::vellum_binary(), {"--headless", "--input", "timeline.txt", "demo.rpg"}, options);
    ASSERT_EQ(result.status, 0) << result.err;
    const auto shot = [&](int t) {
        return test::bitmap_pixels(dir / ("capture-" + std::to_string(t) + ".bmp"));
    };

    const auto elder = shot(10600);
    EXPECT_TRUE(box_line(elder, "Ah, Ren, just the one I wanted.", 0)) << "${H0} is the hero";
    EXPECT_TRUE(box_line(elder, "Will you look for it before dark?", 3));
    // Both choices centred on x 160 under the box, the cursor's in yellow.
    EXPECT_TRUE(test::shows_text(elder, "I'll find it", 113, 103, 14));
    EXPECT_TRUE(test::shows_text(elder, "Not now", 133, 113, 7));

    EXPECT_TRUE(box_line(shot(11600), "Bless you. Take these ten coins for", 0))
        << "the choice set the quest tag, which leads on to the next box";

    const auto found = shot(19700);
    EXPECT_TRUE(box_line(found, "Something glows in the tall grass...", 0));
    EXPECT_FALSE(box_line(shot(20400), "Something glows in the tall grass...", 0));
    const auto again = shot(21800);
    ASSERT_FALSE(again.empty());
    EXPECT_FALSE(box_line(again, "Something glows in the tall grass...", 0))
        << "a one-time NPC does not come back";
}

}  // namespace
}  // namespace vellum::app
