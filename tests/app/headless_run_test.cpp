// The real player, headless, judged by what it leaves behind.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/player.h"
#include "data/workdir.h"
#include "display/font.h"
#include "platform/bitmap.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/timeline.h"
#include "support/fixtures.h"
#include "support/process.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"

namespace vellum::app {
namespace {

namespace fs = std::filesystem;

// Runs the built player as a child process in a folder of the test's own and judges it by exit
// status, output and files. TEMP points at a subfolder that starts empty, so whatever is in it
// after a run was put there by the player or by the test itself.
class HeadlessRun : public ::testing::Test {
  protected:
    test::TempDir dir;
    fs::path temp = dir / "temp";
    fs::path game = dir / "quest.rpg";

    void SetUp() override {
        fs::create_directory(temp);
        test::write_archive(game, {{"QUEST.GEN", "general"}, {"quest.ksp", ""}});
    }

    // The child starts in the test's folder, so bare names such as quest.rpg and timeline.txt
    // resolve there, and the captures are looked for there too.
    test::ProcessResult run(const std::vector<std::string>& args) {
        test::ProcessOptions options;
        options.cwd = dir.path();
        options.env["TEMP"] = temp.string();
        return test::run_process(test::vellum_binary(), args, options);
    }

    // is_empty throws when the folder does not exist, so a run that removed temp itself does not
    // pass as clean.
    bool nothing_left_behind() const { return fs::is_empty(temp); }
};

TEST_F(HeadlessRun, UnpacksPlaysAndLeavesNothingBehind) {
    const auto result = run({"--headless", "--run-for", "1000", game.string()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(nothing_left_behind());
}

// The start-up screen as the rules make it: colours 1 to 15 from the bits of their number,
// "Loading..." in the built-in font, colour 15 ringed by colour 240, centred on x 160 at y 6.
struct StartupScreen {
    // One palette index for each pixel of a 320 by 200 screen, row after row.
    std::vector<std::uint8_t> page = std::vector<std::uint8_t>(64000, 0);
    platform::Palette6 palette{};

    StartupScreen() {
        // Bit 3 adds 16 to all three components; bits 2, 1 and 0 add 32 to the first, second and
        // third. Colour 9 is thus 16, 16, 48 and colour 15 is 48, 48, 48. The other entries stay
        // black, the ring's colour 240 among them.
        for (int i = 1; i < 16; ++i) {
            const int bright = 16 * ((i >> 3) & 1);
            palette[3 * i] = static_cast<std::uint8_t>(32 * ((i >> 2) & 1) + bright);
            palette[3 * i + 1] = static_cast<std::uint8_t>(32 * ((i >> 1) & 1) + bright);
            palette[3 * i + 2] = static_cast<std::uint8_t>(32 * (i & 1) + bright);
        }
        const std::string text = "Loading...";
        // Characters are 8 pixels wide, so half the width is 4 for each: ten of them start at 160
        // - 40 = 120.
        const int x = 160 - 4 * static_cast<int>(text.size());
        // The four ring copies lie one pixel above, left, right and below the letters, which stand
        // at 121, 7. The letters must be stamped last, because the ring copies overlap them.
        for (auto [dx, dy] : {std::pair{0, 1}, {1, 0}, {2, 1}, {1, 2}})
            stamp(text, x + dx, 6 + dy, 240);
        stamp(text, x + 1, 7, 15);
    }
    // Sets only the lit pixels, so earlier stamps show through the gaps. Nothing is clipped: the
    // caller must keep the text inside the page.
    void stamp(const std::string& text, int x, int y, std::uint8_t colour) {
        const auto& font = display::builtin_font();
        for (std::size_t n = 0; n < text.size(); ++n) {
            const auto c = static_cast<std::size_t>(static_cast<unsigned char>(text[n]));
            for (int column = 0; column < 8; ++column) {
                // Each character takes four words of two columns, the even column in the low byte
                // and the top row in bit 0. Column 5 of 'L' (76) is the high byte of word 4 * 76 +
                // 2 = 306.
                const auto word = static_cast<std::uint32_t>(font[4 * c + column / 2]);
                const unsigned bits = (column % 2 ? word >> 8 : word) & 0xFF;
                for (int row = 0; row < 8; ++row) {
                    if (bits >> row & 1) {
                        page[static_cast<std::size_t>((y + row) * 320 + x +
                                                      8 * static_cast<int>(n) + column)] = colour;
                    }
                }
            }
        }
    }
    // The colours are a parameter because the fade changes only the palette: one page serves for
    // both captures.
    std::string bitmap(const platform::Palette6& colours) const {
        const auto bytes = platform::encode_bitmap(platform::PageView(page.data(), 64000), colours);
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(HeadlessRun, CapturesShowTheStartUpScreenAndTheFadeThatFollows) {
    test::write_file(dir / "timeline.txt", "# a short run\n0 capture\n25 capture\n1100 quit\n");
    const auto result = run({"--headless", "--input", "timeline.txt", "quest.rpg"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(nothing_left_behind());
    const StartupScreen screen;
    EXPECT_EQ(test::read_file(dir / "capture-0.bmp"), screen.bitmap(screen.palette));
    // Unpacked, the screen fades to black one unit every 10 ms; the first step is not shown.
    platform::Palette6 third_step = screen.palette;
    // Three units down at 25 ms: 48 becomes 45 and 32 becomes 29. The subtraction is done in int
    // and held at 0, since a black component would otherwise wrap to 253.
    for (auto& c : third_step) c = static_cast<std::uint8_t>(std::max(c - 3, 0));
    EXPECT_EQ(test::read_file(dir / "capture-25.bmp"), screen.bitmap(third_step));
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
        // A refused start must not leave a working directory behind either.
        EXPECT_TRUE(nothing_left_behind()) << c.args.back();
    }
}

TEST_F(HeadlessRun, HelpAndVersion) {
    auto result = run({"--version"});
    EXPECT_EQ(result.status, 0);
    // Compared whole, so any extra output breaks it; the help text is only searched for its
    // options.
    EXPECT_EQ(result.out, std::string(kVersionString) + "\n");
    result = run({"--help"});
    EXPECT_EQ(result.status, 0);
    for (const char* option : {"--headless", "--input", "--run-for", "--seed", "-keyonly", "-f"}) {
        EXPECT_NE(result.out.find(option), std::string::npos) << option;
    }
}

TEST_F(HeadlessRun, ASecondPlayerMeetsTheLockError) {
    data::WorkingDirectory holder;
    // The test process itself takes the lock, on the directory the child will work out from TEMP.
    // Without the lock the child would simply play, hence the assertion.
    ASSERT_EQ(holder.prepare(data::working_directory_for(temp)), data::PrepareStatus::Ready);
    // Bears the name the child's own QUEST.GEN would unpack to, so an overwrite would show as
    // "general" in place of "mine".
    test::write_file(temp / "playing.tmp" / "quest.gen", "mine");

    const auto result = run({"--headless", "--run-for", "100", "quest.rpg"});
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.err.find("is already running in the background"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("Error code 11"), std::string::npos) << result.err;
    // The holder's files are untouched.
    EXPECT_EQ(test::read_file(temp / "playing.tmp" / "quest.gen"), "mine");

    // Must come after the marker file is read. The same command then succeeds, which shows that
    // the lock alone stood in its way.
    holder.shut_down();
    EXPECT_EQ(run({"--headless", "--run-for", "100", "quest.rpg"}).status, 0);
}

TEST_F(HeadlessRun, APlantedLinkIsRefused) {
    const fs::path elsewhere = dir / "precious";
    fs::create_directory(elsewhere);
    test::write_file(elsewhere / "keep.me", "data");
    // The link takes the working directory's name and leads out of temp. Following it would let
    // unpacking or clean-up reach the files in precious.
    fs::create_directory_symlink(elsewhere, temp / "playing.tmp");

    const auto result = run({"--headless", "--run-for", "100", "quest.rpg"});
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.err.find("playing.tmp"), std::string::npos) << result.err;
    EXPECT_EQ(test::read_file(elsewhere / "keep.me"), "data");
    // is_symlink looks at the link itself, so this fails if the player removed it or put a real
    // directory in its place.
    EXPECT_TRUE(fs::is_symlink(temp / "playing.tmp"));
}

TEST_F(HeadlessRun, TheArchiveNamedAfterTheExecutablePlaysWithoutAnArgument) {
    const fs::path bin = dir / "bin";
    fs::create_directory(bin);
    fs::copy_file(test::vellum_binary(), bin / "quest");
    // The case differs from the executable's "quest" on purpose: the match must ignore it.
    fs::copy_file(game, bin / "QUEST.rpg");
    test::ProcessOptions options;
    options.cwd = dir.path();
    options.env["TEMP"] = temp.string();
    test::write_file(dir / "timeline.txt", "2000 capture\n");
    const auto result = test::run_process(
        bin / "quest", {"--headless", "--input", "timeline.txt", "--run-for", "2500"}, options);
    EXPECT_EQ(result.status, 0) << result.err;
    // The archive holds no palette: the error notice's box proves it was found and loaded.
    const std::string shot = test::read_file(dir / "capture-2000.bmp");
    // 14 + 40 bytes of headers, a 1024-byte colour table and 64000 pixels. Asserted first because
    // the next line indexes the string without a check.
    ASSERT_EQ(shot.size(), 65078u);
    // The pixel at column 160 of the file's row 100, near the middle of the screen; 50 is the
    // interior colour of a box of style 3.
    EXPECT_EQ(static_cast<unsigned char>(shot[1078 + 100 * 320 + 160]), 16 * 3 + 2);
}

TEST_F(HeadlessRun, WithoutAGameAnInstalledPlayerSaysWhereItLooked) {
    const fs::path bin = dir / "usr" / "bin";
    fs::create_directories(bin);
    fs::create_directories(dir / "usr" / "share" / "vellum");
    fs::copy_file(test::vellum_binary(), bin / "vellum");
    // The demo is in place, yet a headless start only names it in the message and ends with status
    // 2.
    fs::copy_file(game, dir / "usr" / "share" / "vellum" / "demo.rpg");
    test::ProcessOptions options;
    options.cwd = dir.path();
    options.env["TEMP"] = temp.string();
    const auto result = test::run_process(bin / "vellum", {"--headless"}, options);
    EXPECT_EQ(result.status, 2);
    for (const std::string& said : std::vector<std::string>{
             "vellum: No game to play. Looked for:",
             (bin / "vellum.rpg").string() + " (the name in any case)",
             "The demo game: " + (dir / "usr/share/vellum/demo.rpg").string()}) {
        EXPECT_NE(result.err.find(said), std::string::npos) << result.err;
    }
    EXPECT_TRUE(nothing_left_behind());
}

// A player started from the desktop's menu has no console: the browser opens in the window, in
// the current folder, until Esc.
TEST(NoGame, TheBrowserOpensInTheCurrentFolderUntilEsc) {
    test::TempDir dir;
    test::ScopedCwd cwd(dir.path());
    const char* old_temp = std::getenv("TEMP");
    // Copied before setenv, which may invalidate the pointer getenv gave.
    const std::string kept = old_temp ? old_temp : "";
    ::setenv("TEMP", dir.path().c_str(), 1);
    // run_player is called in this process and gets its platform from this factory. Esc comes at
    // 200 ms, far ahead of the run's end at 60000.
    const auto window = [&](std::int64_t) -> std::unique_ptr<platform::Platform> {
        auto timeline = platform::parse_timeline("100 capture\n200 tap Esc\n");
        return std::make_unique<platform::HeadlessPlatform>(std::move(timeline.events), 60000,
                                                            dir.path());
    };
    // Ended by the key, not by the end of the run.
    EXPECT_EQ(run_player({}, window), 0);
    // TEMP belongs to the whole test process, so it is put back for later tests; a variable that
    // was unset is unset again, not left empty.
    old_temp ? ::setenv("TEMP", kept.c_str(), 1) : ::unsetenv("TEMP");
    const auto page = test::bitmap_pixels(dir / "capture-100.bmp");
    // Joining an empty name adds the trailing slash that the browser shows.
    const std::string folder = (dir.path() / "").string();
    // A long path shows its last 38 characters.
    const std::string shown = folder.size() > 38 ? folder.substr(folder.size() - 38) : folder;
    EXPECT_TRUE(test::shows_text(page, shown, 9, 7, 15)) << folder;
}

TEST(UnpackGame, UnpacksTheScriptLumpUnderTheArchivesShortName) {
    test::TempDir dir;
    test::ScopedCwd cwd(dir.path());
    const fs::path work = dir / "work";
    fs::create_directory(work);
    // An archive inside the archive: its bytes become the MYQUEST.KSP lump, and unpacking must
    // bring 1.ksx out into the work folder as a file of its own.
    const std::string scripts = test::encode_archive({{"1.KSX", "script"}});
    test::write_archive(
        dir / "Some Game.rpg",
        {{"ARCHINYM.LMP", "myquest\r\nextra"}, {"MYQUEST.KSP", scripts}, {"MyQuest.GEN", "gen"}});
    const std::string prefix = unpack_game(dir / "Some Game.rpg", work);
    // The prefix is the folder plus the first line of ARCHINYM.LMP, not "Some Game". Adding .gen
    // to it finds the lump stored as MyQuest.GEN, so names are unpacked in lower case.
    EXPECT_EQ(prefix, (work / "myquest").string());
    EXPECT_EQ(test::read_file(prefix + ".gen"), "gen");
    EXPECT_EQ(test::read_file(work / "1.ksx"), "script");
}

}  // namespace
}  // namespace vellum::app
