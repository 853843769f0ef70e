// The real player, headless: the demo's shop bought from, sold to and left, the equipment menu
// putting on what was bought, and an inn a text box opens. The captures show the money, the
// bag and the stats where the screens put them.

#include <gtest/gtest.h>

#include <string>

#include "display/text.h"
#include "support/fixtures.h"
#include "support/game_fixture.h"
#include "support/process.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"

namespace vellum::app {
namespace {

namespace fs = std::filesystem;

class ShopRun : public ::testing::Test {
  protected:
    test::TempDir dir;

    test::ProcessResult run(const fs::path& rpg, const std::string& timeline) {
        test::write_file(dir / "timeline.txt", timeline);
        test::ProcessOptions options;
        options.cwd = dir.path();
        options.env["TEMP"] = (dir / "temp").string();
        fs::create_directories(dir / "temp");
        return test::run_process(test::vellum_binary(),
                                 {"--headless", "--input", "timeline.txt", rpg.string()}, options);
    }
    bool shows(int t, const std::string& text, int x, int y, int colour, int other = -1) const {
        const auto page = test::bitmap_pixels(dir / ("capture-" + std::to_string(t) + ".bmp"));
        return test::shows_text(page, text, x, y, colour) ||
               (other >= 0 && test::shows_text(page, text, x, y, other));
    }
    bool centred(int t, const std::string& text, int centre_x, int y, int colour) const {
        return shows(t, text, display::center_text_x(text, centre_x), y, colour);
    }
};

TEST_F(ShopRun, TheDemosMerchantSellsBuysBackAndTheJacketGoesOn) {
    fs::copy_file(VELLUM_DEMO_RPG, dir / "demo.rpg");
    const auto result = run(dir / "demo.rpg",
                            "1600 tap Space\n5800 tap Space\n7500 tap Space\n"  // the opening
                            "8000 hold Down 1400\n9600 hold Right 2230\n12300 tap Up\n"
                            "12800 tap Space\n14200 tap Space\n"  // Pell's box, then his shop
                            // Buy: an apple (5), past the sword (too dear), a jacket (15).
                            "15200 tap Enter\n15600 tap Enter\n15900 tap Down\n16100 tap Down\n"
                            "16300 tap Enter\n16600 capture\n16700 tap Esc\n"
                            // Sell: the apple, for 2.
                            "17000 tap Down\n17200 tap Enter\n17500 tap Enter\n17700 capture\n"
                            "18000 tap Esc\n18300 tap Esc\n"
                            // The main menu's Equip: the body place, the jacket.
                            "18800 tap Esc\n19100 tap Down\n19300 tap Down\n19500 tap Down\n"
                            "19800 tap Enter\n20300 tap Down\n20500 tap Down\n20700 tap Enter\n"
                            "21000 tap Enter\n21300 capture\n21500 quit\n");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(centred(16600, " 0 Gold", 240, 15, 15)) << "20 less the apple and the jacket";
    EXPECT_TRUE(centred(16600, "Purchased Jacket", 160, 173, 14) ||
                centred(16600, "Purchased Jacket", 160, 173, 15));
    EXPECT_TRUE(shows(17700, "2 Gold", 310 - 8 * 6, 1, 14)) << "the apple bought back";
    EXPECT_TRUE(shows(17700, "Jacket", 20 + 96, 12, 7)) << "the jacket in the second slot";
    EXPECT_TRUE(shows(21300, "Jacket", 204, 9 * 2 + 45, 14, 15)) << "worn on the body";
    EXPECT_TRUE(shows(21300, "9", 140, 10 * 4 + 42, 7)) << "defense 5 and the jacket's 4";
    EXPECT_TRUE(shows(21300, "Knife", 204, 45, 7)) << "Ren's own weapon";
}

TEST_F(ShopRun, ATextBoxsInnTakesThePriceOnce) {
    builder::GameSource source;
    source.general.set(builder::GameOption::skip_title);
    source.general.start_x = 3;
    source.general.start_y = 3;
    source.general.starting_gold = 25;
    source.heroes[0].name = "Ren";
    source.text_boxes.resize(2);
    source.text_boxes[1].lines[0] = "A bed?";
    source.text_boxes[1].shop_tag = -1;
    source.text_boxes[1].shop = -10;
    auto& map = source.maps[0];
    map.npc_definitions = {{.text_box = 1}};
    map.npcs = {{.x = 3, .y = 2, .definition = 0}};
    const auto rpg = test::write_test_game(source, dir.path(), "inn.rpg");
    const auto result = run(rpg,
                            "3000 tap Up\n3500 tap Space\n4100 tap Space\n4700 capture\n"
                            // Paying darkens the screen and brings it back; then ask again.
                            "4900 tap Enter\n6500 tap Space\n7100 tap Space\n7700 capture\n"
                            "7900 tap Esc\n8300 quit\n");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(centred(4700, "You have 25 Gold", 160, 80, 15));
    EXPECT_TRUE(centred(4700, "THE INN COSTS 10 Gold", 160, 70, 15));
    EXPECT_TRUE(centred(7700, "You have 15 Gold", 160, 80, 15)) << "paid once, asked again";
}

}  // namespace
}  // namespace vellum::app
