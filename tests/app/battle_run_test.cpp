// The real player, headless, fighting: a script's fight that is won, lost and fled on fixed
// data, and the result the script sees afterwards.

#include <gtest/gtest.h>

#include "support/battle_fixture.h"
#include "support/game_fixture.h"
#include "support/process.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"

namespace vellum::app {
namespace {

namespace fs = std::filesystem;

// The new-game script fights formation 0 and shows the result (again whenever the box is
// closed); the death script says so.
builder::GameSource fight_game() {
    builder::GameSource source = test::battle_game();
    source.general.new_game_script = 1;
    source.general.death_script = 2;
    source.script_sources.push_back({"fight.vsa",
                                     "script 1 start {\n"
                                     "    assign(global 1, fight(0))\n"
                                     "    while (1) { show_text_box(1) wait_for_text_box() }\n"
                                     "}\n"
                                     "script 2 defeat {\n"
                                     "    show_text_box(2)\n"
                                     "    wait_for_text_box()\n"
                                     "}\n"});
    source.text_boxes.resize(3);
    source.text_boxes[1].lines[0] = "Result ${V1}";
    source.text_boxes[2].lines[0] = "Defeated";
    return source;
}

// Whether some capture shows the text at x 8 on some row, in white.
bool shown(const fs::path& dir, const std::string& text) {
    for (int t = 20000; t <= 60000; t += 4000) {
        const auto page = test::bitmap_pixels(dir / ("capture-" + std::to_string(t) + ".bmp"));
        if (page.size() < 64000) continue;
        for (int y = 0; y < 192; ++y) {
            if (test::shows_text(page, text, 8, y, 15)) return true;
        }
    }
    return false;
}

struct FightRun {
    test::TempDir dir;
    test::ProcessResult result;
    FightRun(const builder::GameSource& source, const std::string& keys) {
        const auto rpg = test::write_test_game(source, dir.path());
        std::string timeline = "1600 tap Enter\n" + keys;
        for (int t = 20000; t <= 60000; t += 4000) timeline += std::to_string(t) + " capture\n";
        timeline += "61000 quit\n";
        test::write_file(dir / "timeline.txt", timeline);
        test::ProcessOptions options;
        options.cwd = dir.path();
        options.env["TEMP"] = dir.path().string();
        result = test::run_process(
            test::vellum_binary(),
            {"--headless", "--seed", "5", "--input", "timeline.txt", rpg.string()}, options);
    }
};

TEST(BattleRun, AWonFightGivesTheScriptOneAndPaysItsRewards) {
    builder::GameSource source = fight_game();
    for (auto& hero : source.heroes) hero.stat(builder::Stat::attack) = {200, 200};
    // 60 experience shared by two: exactly the 30 that level 0 needs. The script then reads
    // the leader's level and spends the 7 gold to the last piece.
    source.enemies[0].gold = 7;
    source.enemies[0].experience = 60;
    source.script_sources[0].text =
        "script 1 start {\n"
        "    assign(global 1, fight(0))\n"
        "    assign(global 2, hero_stat(0, 12, 0))\n"
        "    assign(global 3, pay_gold(7))\n"
        "    assign(global 4, pay_gold(1))\n"
        "    while (1) { show_text_box(1) wait_for_text_box() }\n"
        "}\n"
        "script 2 defeat {\n"
        "    show_text_box(2)\n"
        "    wait_for_text_box()\n"
        "}\n";
    source.text_boxes[1].lines[0] = "Result ${V1} L${V2} G${V3} ${V4}";
    std::string keys;
    // Space opens the ready hero's command, picks its target and moves on the reward screens.
    for (int t = 3000; t < 19000; t += 300) keys += std::to_string(t) + " tap Space\n";
    FightRun run(source, keys);
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    EXPECT_TRUE(shown(run.dir.path(), "Result 1 L1 G-1 0")) << "won, level 1, exactly 7 gold";
}

TEST(BattleRun, ALostFightIsTheDefeat) {
    builder::GameSource source = fight_game();
    for (auto& hero : source.heroes) hero.stat(builder::Stat::hp) = {1, 1};
    source.enemies[0].stats[2] = 300;  // attack
    source.enemies[0].stats[8] = 100;  // speed
    FightRun run(source, "");
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    EXPECT_TRUE(shown(run.dir.path(), "Defeated"));
}

TEST(BattleRun, HoldingRunFleesAndTheScriptSeesZero) {
    FightRun run(fight_game(), "2500 hold Esc 12000\n");
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    EXPECT_TRUE(shown(run.dir.path(), "Result 0"));
    EXPECT_FALSE(shown(run.dir.path(), "Defeated"));
}

}  // namespace
}  // namespace vellum::app
