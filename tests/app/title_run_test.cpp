// The real player, headless, from loading to the title screen and out again.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "app/crash_handler.h"
#include "platform/bitmap.h"
#include "support/fixtures.h"
#include "support/game_fixture.h"
#include "support/process.h"
#include "support/temp_dir.h"

extern char** environ;

namespace vellum::app {
namespace {

namespace fs = std::filesystem;

class TitleRun : public ::testing::Test {
  protected:
    test::TempDir dir;
    fs::path temp = dir / "temp";
    builder::GameSource source;

    void SetUp() override {
        fs::create_directory(temp);
        // A title picture that shows where it is: a block of colour 7 on black.
        source.pictures[0].fill(10, 10, 100, 50, 7);
    }

    fs::path write_game() { return test::write_test_game(source, dir.path(), "quest.rpg"); }

    test::ProcessResult run(const std::string& timeline, const fs::path& rpg) {
        test::write_file(dir / "timeline.txt", timeline);
        test::ProcessOptions options;
        options.cwd = dir.path();
        options.env["TEMP"] = temp.string();
        return test::run_process(test::vellum_binary(),
                                 {"--headless", "--input", "timeline.txt", rpg.string()}, options);
    }

    int pixel(int t, int x, int y) const {
        const std::string bmp = test::read_file(dir / ("capture-" + std::to_string(t) + ".bmp"));
        if (bmp.size() != platform::kBitmapFileSize) return -1;
        return static_cast<unsigned char>(
            bmp[1078 + static_cast<std::size_t>((199 - y) * 320 + x)]);
    }
    // Colour 7's red component as the capture shows it (0 when faded to black).
    int red_of_7(int t) const {
        const std::string bmp = test::read_file(dir / ("capture-" + std::to_string(t) + ".bmp"));
        return bmp.size() == platform::kBitmapFileSize
                   ? static_cast<unsigned char>(bmp[54 + 4 * 7 + 2])
                   : -1;
    }
    bool captured(int t) const {
        return fs::exists(dir / ("capture-" + std::to_string(t) + ".bmp"));
    }
    std::string debug_log() const {
        return fs::exists(dir / "g_debug.txt") ? test::read_file(dir / "g_debug.txt") : "";
    }
};

TEST_F(TitleRun, TheTitlePictureFadesInAndTheMenuKeyLeavesWithStatusZero) {
    const auto rpg = write_game();
    const auto result = run("700 capture\n2500 capture\n3000 tap Esc\n60000 capture\n", rpg);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(red_of_7(700), 0) << "still black while loading fades";
    EXPECT_EQ(pixel(2500, 20, 20), 7);
    EXPECT_EQ(pixel(2500, 200, 150), 0);
    EXPECT_GT(red_of_7(2500), 0) << "faded in";
    EXPECT_FALSE(captured(60000)) << "the menu key did not end the run";
    EXPECT_TRUE(fs::is_empty(temp));
}

// A harm tile east of the start that no hero survives: the quickest way for a game to end.
void add_deadly_tile(builder::GameSource& source) {
    source.maps[0].pass(1, 0) = builder::kHarm;
    source.maps[0].properties.harm_damage = 999;
}

TEST_F(TitleRun, AnyKeyStartsANewGameAndAGameOverComesBackToTheTitle) {
    add_deadly_tile(source);
    const auto rpg = write_game();
    const auto result = run(
        "2500 tap Enter\n4500 capture\n5000 hold Right 100\n9000 capture\n10000 tap Esc\n", rpg);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(pixel(4500, 20, 20), 0) << "the title is gone";
    EXPECT_EQ(pixel(4500, 10, 10), 5) << "the hero on the map, facing south";
    EXPECT_EQ(pixel(9000, 20, 20), 7) << "back on the title";
}

// Alt+Enter only switches the screen: on the title its Enter is not a key that starts the
// game and its Alt is not the menu key that leaves, also while Alt is still held after Enter.
TEST_F(TitleRun, AltEnterOnlySwitchesTheScreen) {
    const auto rpg = write_game();
    const auto result =
        run("2500 down Alt\n2500 tap Enter\n2800 up Alt\n4000 capture\n4500 quit\n", rpg);
    EXPECT_EQ(result.status, 0) << result.err;
    // Leaving would fade the title out long before; a new game would show the map.
    EXPECT_EQ(pixel(4000, 20, 20), 7) << "still on the title";
    EXPECT_GT(red_of_7(4000), 0) << "and not faded out";
}

TEST_F(TitleRun, SkippingTitleAndLoadMenuEndsTheProgramWhenTheGameEnds) {
    source.general.set(builder::GameOption::skip_title);
    source.general.set(builder::GameOption::skip_load_menu);
    add_deadly_tile(source);
    const auto rpg = write_game();
    const auto result = run("3000 hold Right 100\n60000 capture\n", rpg);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_FALSE(captured(60000));
}

TEST_F(TitleRun, AnOlderGameIsToldSoAndThenPlays) {
    source.general.format_version = 4;
    const auto rpg = write_game();
    const auto result = run("1500 capture\n2000 tap Space\n5000 capture\n5500 tap Esc\n", rpg);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(pixel(1500, 160, 100), 16 * 3 + 2) << "the notice's box";
    EXPECT_EQ(pixel(5000, 20, 20), 7) << "then the title";
}

TEST_F(TitleRun, MissingEssentialDataShowsTheErrorNoticeWhereEscEnds) {
    auto lumps = builder::build_lumps(source);
    builder::remove_lump(lumps, builder::lump_name(source, "mas"));
    builder::write_archive(dir / "quest.rpg", lumps);
    const auto result = run("1000 capture\n1500 tap Esc\n", dir / "quest.rpg");
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.err.find("master palette missing from "), std::string::npos) << result.err;
    // Loading had faded to black; the notice shows in the start-up colours all the same.
    EXPECT_EQ(pixel(1000, 160, 100), 16 * 3 + 2);
    EXPECT_GT(red_of_7(1000), 0);
    EXPECT_TRUE(fs::is_empty(temp));
}

TEST_F(TitleRun, MissingDataCanBeIgnoredAndTheGameGoesOn) {
    auto lumps = builder::build_lumps(source);
    builder::remove_lump(lumps, builder::lump_name(source, "fnt"));
    builder::write_archive(dir / "quest.rpg", lumps);
    const auto result = run("1500 tap Space\n4000 capture\n4500 tap Esc\n", dir / "quest.rpg");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(pixel(4000, 20, 20), 7) << "the title after the notice";
}

// A fatal signal while the game runs: the unpacked game is removed and the lock let go before
// the report is printed.
TEST_F(TitleRun, ACrashCleansUpAndReports) {
    const auto rpg = write_game();
    const fs::path err = dir / "err.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string binary = test::vellum_binary().string();
    std::vector<std::string> args = {binary, "--headless", "--run-for", "1000000000", rpg.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string temp_env = "TEMP=" + temp.string();
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) {
        if (std::string_view(*e).substr(0, 5) != "TEMP=") envp.push_back(*e);
    }
    envp.push_back(const_cast<char*>(temp_env.c_str()));
    envp.push_back(nullptr);
    test::ScopedCwd cwd(dir.path());
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);

    const fs::path lock = temp / "playing.tmp" / "lockfile.tmp";
    const fs::path title = temp / "playing.tmp" / "quest.mxs";
    for (int i = 0; i < 400 && !(fs::exists(lock) && fs::exists(title)); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::kill(pid, SIGSEGV);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the handler did not run";
    EXPECT_EQ(WEXITSTATUS(status), kCrashExitStatus);
    const std::string report = test::read_file(err);
    EXPECT_NE(report.find("Please report this exact error message to "), std::string::npos)
        << report;
    EXPECT_NE(report.find("VELLUMKIT Player tamarind 20060211"), std::string::npos);
    EXPECT_NE(report.find("Memory Info:"), std::string::npos);
    EXPECT_NE(report.find("Executable: "), std::string::npos);
    EXPECT_NE(report.find("Error code 11"), std::string::npos) << report;
    EXPECT_TRUE(fs::is_empty(temp)) << "the working directory was left behind";
}

}  // namespace
}  // namespace vellum::app
