// The real player, headless, judged by what it leaves behind.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/player.h"
#include "data/workdir.h"
#include "display/bitmap.h"
#include "support/fixtures.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace vellum::app {
namespace {

namespace fs = std::filesystem;

class HeadlessRun : public ::testing::Test {
  protected:
    test::TempDir dir;
    fs::path temp = dir / "temp";
    fs::path game = dir / "quest.rpg";

    void SetUp() override {
        fs::create_directory(temp);
        test::write_archive(game, {{"QUEST.GEN", "general"}, {"quest.ksp", ""}});
    }

    test::ProcessResult run(const std::vector<std::string>& args) {
        test::ProcessOptions options;
        options.cwd = dir.path();
        options.env["TEMP"] = temp.string();
        return test::run_process(test::vellum_binary(), args, options);
    }

    bool nothing_left_behind() const { return fs::is_empty(temp); }
};

TEST_F(HeadlessRun, UnpacksPlaysAndLeavesNothingBehind) {
    const auto result = run({"--headless", "--run-for", "1000", game.string()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(nothing_left_behind());
    EXPECT_NE(result.err.find("quest.rpg is unpacked"), std::string::npos) << result.err;
}

TEST_F(HeadlessRun, QuitAndCaptureFromTheTimeline) {
    test::write_file(dir / "timeline.txt", "# a short run\n100 capture\n300 quit\n");
    const auto result = run({"--headless", "--input", "timeline.txt", "quest.rpg"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(nothing_left_behind());
    const std::vector<std::uint8_t> black(64000, 0);
    const auto expected = display::encode_bitmap(platform::PageView(black.data(), 64000), {});
    EXPECT_EQ(test::read_file(dir / "capture-100.bmp"),
              std::string(expected.begin(), expected.end()));
}

TEST_F(HeadlessRun, UnusableCommandLinesAndMissingGames) {
    test::write_file(dir / "bad.txt", "0 down A\n10 press B\n");
    const struct {
        std::vector<std::string> args;
        int status;
        std::string said;
    } cases[] = {
        {{"--headless", "--input", "bad.txt", "quest.rpg"}, 2, "line 2"},
        {{"--headless", "--input", "none.txt", "quest.rpg"}, 2, "none.txt"},
        {{"--headless", "--run-for", "x", "quest.rpg"}, 2, "--run-for"},
        {{"--headless", "missing.rpg"}, 2, "usage"},
        {{"--headless"}, 2, "usage"},
    };
    for (const auto& c : cases) {
        const auto result = run(c.args);
        EXPECT_EQ(result.status, c.status) << c.args.back();
        EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
        EXPECT_TRUE(nothing_left_behind()) << c.args.back();
    }
}

TEST_F(HeadlessRun, HelpAndVersion) {
    auto result = run({"--version"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, std::string(kVersionString) + "\n");
    result = run({"--help"});
    EXPECT_EQ(result.status, 0);
    for (const char* option : {"--headless", "--input", "--run-for", "--seed", "-keyonly", "-f"}) {
        EXPECT_NE(result.out.find(option), std::string::npos) << option;
    }
}

TEST_F(HeadlessRun, ASecondPlayerMeetsTheLockError) {
    data::WorkingDirectory holder;
    ASSERT_EQ(holder.prepare(data::working_directory_for(temp)), data::PrepareStatus::Ready);
    test::write_file(temp / "playing.tmp" / "quest.gen", "mine");

    const auto result = run({"--headless", "--run-for", "100", "quest.rpg"});
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.err.find("is already running in the background"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("Error code 11"), std::string::npos) << result.err;
    // The holder's files are untouched.
    EXPECT_EQ(test::read_file(temp / "playing.tmp" / "quest.gen"), "mine");

    holder.shut_down();
    EXPECT_EQ(run({"--headless", "--run-for", "100", "quest.rpg"}).status, 0);
}

TEST_F(HeadlessRun, APlantedLinkIsRefused) {
    const fs::path elsewhere = dir / "precious";
    fs::create_directory(elsewhere);
    test::write_file(elsewhere / "keep.me", "data");
    fs::create_directory_symlink(elsewhere, temp / "playing.tmp");

    const auto result = run({"--headless", "--run-for", "100", "quest.rpg"});
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.err.find("playing.tmp"), std::string::npos) << result.err;
    EXPECT_EQ(test::read_file(elsewhere / "keep.me"), "data");
    EXPECT_TRUE(fs::is_symlink(temp / "playing.tmp"));
}

TEST_F(HeadlessRun, TheArchiveNamedAfterTheExecutablePlaysWithoutAnArgument) {
    const fs::path bin = dir / "bin";
    fs::create_directory(bin);
    fs::copy_file(test::vellum_binary(), bin / "quest");
    fs::copy_file(game, bin / "QUEST.rpg");
    test::ProcessOptions options;
    options.cwd = dir.path();
    options.env["TEMP"] = temp.string();
    const auto result =
        test::run_process(bin / "quest", {"--headless", "--run-for", "100"}, options);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("QUEST.rpg is unpacked"), std::string::npos) << result.err;
}

TEST(UnpackGame, UnpacksTheScriptLumpUnderTheArchivesShortName) {
    test::TempDir dir;
    test::ScopedCwd cwd(dir.path());
    const fs::path work = dir / "work";
    fs::create_directory(work);
    const std::string scripts = test::encode_archive({{"1.KSX", "script"}});
    test::write_archive(
        dir / "Some Game.rpg",
        {{"ARCHINYM.LMP", "myquest\r\nextra"}, {"MYQUEST.KSP", scripts}, {"MyQuest.GEN", "gen"}});
    const std::string prefix = unpack_game(dir / "Some Game.rpg", work);
    EXPECT_EQ(prefix, (work / "myquest").string());
    EXPECT_EQ(test::read_file(prefix + ".gen"), "gen");
    EXPECT_EQ(test::read_file(work / "1.ksx"), "script");
}

}  // namespace
}  // namespace vellum::app
