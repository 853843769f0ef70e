// The real player, headless, opening the main menu and each of its screens from the map: the
// captures show what a person would see, text by text where each screen puts it.

#include <gtest/gtest.h>

#include <string>

#include "data/attack_format.h"
#include "display/text.h"
#include "support/fixtures.h"
#include "support/game_fixture.h"
#include "support/process.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"

namespace vellum::app {
namespace {

namespace fs = std::filesystem;

constexpr int kBoxInterior = 16 * 1 + 2;  // a box of style 1

class MenuRun : public ::testing::Test {
  protected:
    test::TempDir dir;
    builder::GameSource source;

    void SetUp() override {
        source.general.set(builder::GameOption::skip_title);
        source.general.start_x = 3;
        source.general.start_y = 3;
        source.general.starting_gold = 75;
        source.heroes.resize(2);
        source.heroes[0].name = "Ren";
        source.heroes[1].name = "Ada";
        source.items.resize(2);
        source.items[0].name = "Fists";
        source.items[1].name = "Tonic";
        source.items[1].description = "Heals";
        source.items[1].use = 1;
        source.attacks.resize(1);
        source.attacks[0].target_class = data::kTargetAllies;
        // Ada joins at once, and a tonic is in the bag: the new game's script.
        source.script_sources.push_back(
            {"start.vsa", "script 1 start { add_hero(1)\n add_item(1, 1) }"});
        source.general.new_game_script = 1;
    }

    test::ProcessResult run(const std::string& timeline) {
        const auto rpg = test::write_test_game(source, dir.path(), "menus.rpg");
        test::write_file(dir / "timeline.txt", timeline);
        test::ProcessOptions options;
        options.cwd = dir.path();
        options.env["TEMP"] = (dir / "temp").string();
        fs::create_directories(dir / "temp");
        return test::run_process(test::vellum_binary(),
                                 {"--headless", "--input", "timeline.txt", rpg.string()}, options);
    }

    std::vector<std::uint8_t> capture(int t) const {
        return test::bitmap_pixels(dir / ("capture-" + std::to_string(t) + ".bmp"));
    }
    // The text in colour, or (for the cursor's blinking) in either of two.
    bool shows(int t, const std::string& text, int x, int y, int colour, int other = -1) const {
        const auto page = capture(t);
        return test::shows_text(page, text, x, y, colour) ||
               (other >= 0 && test::shows_text(page, text, x, y, other));
    }
    int pixel(int t, int x, int y) const {
        const auto page = capture(t);
        return page.empty() ? -1 : page[static_cast<std::size_t>(y * 320 + x)];
    }
    bool centred(int t, const std::string& text, int centre_x, int y, int colour,
                 int other = -1) const {
        return shows(t, text, display::center_text_x(text, centre_x), y, colour, other);
    }
};

TEST_F(MenuRun, EachScreenOpensFromTheMapAndDrawsWhereItShould) {
    const auto result =
        run("2500 tap Alt\n"
            "3000 capture\n"                                                // the main menu
            "3100 tap Space\n3600 capture\n3700 tap Esc\n"                  // the item menu
            "3900 tap Down\n4100 tap Down\n4300 tap Space\n4800 capture\n"  // the picker
            "4900 tap Space\n5400 capture\n5500 tap Esc\n"                  // Ren's status
            "5700 tap Down\n5900 tap Down\n6100 tap Space\n6600 capture\n6700 tap Esc\n"   // order
            "6900 tap Down\n7100 tap Down\n7300 tap Down\n7500 tap Space\n8000 capture\n"  // quit
            "8100 hold Left 2000\n"
            "11000 capture\n"
            "12000 quit\n");
    ASSERT_EQ(result.status, 0) << result.err;

    // Nine entries: the box is 100 high, the first entry at y 56, ten apart; the cursor's
    // entry blinks in 14 and 15, the others are colour 7.
    EXPECT_TRUE(centred(3000, "Items", 160, 56, 14, 15));
    EXPECT_TRUE(centred(3000, "Spells", 160, 66, 7));
    EXPECT_TRUE(centred(3000, "Volume", 160, 136, 7));

    // The bag: DONE under the cursor (a usable command: 15 on 2), the tonic's name in slot 0 on
    // the second row, its description line empty until the cursor reaches it.
    EXPECT_TRUE(shows(3600, "DONE", 20, 12, 15));
    EXPECT_TRUE(shows(3600, "AUTOSORT", 116, 12, 7));
    EXPECT_TRUE(shows(3600, "Tonic", 20, 20, 7));

    // Two heroes: the picker asks whose status and shows both, 30 pixels apart, in its box
    // (interior colour 18).
    EXPECT_TRUE(centred(4800, "Whose Status?", 160, 80, 15));
    EXPECT_NE(pixel(4800, 110, 110), kBoxInterior);
    EXPECT_NE(pixel(4800, 140, 110), kBoxInterior);
    EXPECT_EQ(pixel(4800, 170, 110), kBoxInterior) << "no third hero";

    // The status screen's header and its first page.
    EXPECT_TRUE(centred(5400, "Ren", 160, 20, 15));
    EXPECT_TRUE(centred(5400, "Level 0", 160, 30, 15));
    EXPECT_TRUE(shows(5400, "Attack", 20, 62, 15));
    EXPECT_TRUE(centred(5400, "75 Gold", 236, 167, 14));

    // The Order screen: the hero under the arrow is named above the row, and the two heroes
    // stand in slots 0 and 1.
    EXPECT_TRUE(centred(6600, "Ren", 160, 39, 15));
    EXPECT_NE(pixel(6600, 115, 70), kBoxInterior);
    EXPECT_NE(pixel(6600, 145, 70), kBoxInterior);
    EXPECT_EQ(pixel(6600, 175, 70), kBoxInterior);

    // The quit prompt; walking far to the left quits, and the game goes back to the title.
    EXPECT_TRUE(centred(8000, "Quit Playing?", 160, 80, 15));
    EXPECT_TRUE(shows(8000, "Yes", 70, 96, 7));
    EXPECT_TRUE(shows(8000, "No", 240, 96, 7));
    EXPECT_FALSE(centred(11000, "Quit Playing?", 160, 80, 15));
}

TEST_F(MenuRun, AHeroWhoJoinsAskingForANameIsNamedThenAndThere) {
    source.heroes[1].bits[1] |= 1 << (24 - 16);  // asks for a name on joining
    const auto result = run(
        "2500 capture\n"
        "2600 tap Backspace\n2800 tap Backspace\n3000 tap Backspace\n"
        "3200 down LShift\n3300 tap Z\n3400 up LShift\n3500 tap O\n3700 capture\n3800 tap Enter\n"
        // Naming faded the screen in for itself and out again; the map fades in after it.
        "5300 tap Alt\n5500 tap Down\n5700 tap Down\n5900 tap Space\n6100 tap Right\n"
        "6300 tap Space\n6800 capture\n"
        "7000 quit\n");
    ASSERT_EQ(result.status, 0) << result.err;
    // Outlined text stands one pixel right of and below where it is placed.
    const std::string title = "Name the Hero";
    EXPECT_TRUE(shows(2500, title, display::center_text_x(title, 160) + 1, 91, 15));
    EXPECT_TRUE(shows(2500, "Ada", display::center_text_x("Ada", 160) + 1, 101, 7));
    EXPECT_TRUE(shows(3700, "Zo", display::center_text_x("Zo", 160) + 1, 101, 7));
    EXPECT_TRUE(centred(6800, "Zo", 160, 20, 15)) << "her status screen has the new name";
}

}  // namespace
}  // namespace vellum::app
