// The real player stopped by signals, fed files that are no game, short of disk, and beside
// planted links: it ends cleanly, says why, and writes nothing where it should not.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "data/workdir.h"
#include "support/fixtures.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace vellum::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class LeavingRun : public ::testing::Test {
  protected:
    test::TempDir dir;
    fs::path temp = dir / "temp";
    fs::path game = dir / "quest.rpg";

    void SetUp() override {
        fs::create_directory(temp);
        test::write_archive(game, {{"QUEST.GEN", "general"}, {"quest.ksp", ""}});
    }

    test::ProcessOptions options() const {
        test::ProcessOptions o;
        o.cwd = dir.path();
        o.env["TEMP"] = temp.string();
        o.env["SDL_VIDEODRIVER"] = "dummy";
        o.env["SDL_AUDIODRIVER"] = "dummy";
        return o;
    }
    test::ProcessResult run(const std::vector<std::string>& args,
                            const test::ProcessOptions& o) const {
        test::ChildProcess child(test::vellum_binary(), args, o);
        return child.wait(60s);
    }
    test::ProcessResult run(const std::vector<std::string>& args) const {
        return run(args, options());
    }
    bool nothing_left_behind() const { return fs::is_empty(temp); }
};

bool appears_within(const fs::path& path, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!fs::exists(path)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Stopped while it plays, headless or in a window, the player ends through its normal exit
// and then by the signal: the working directory is gone and the lock with it.
TEST_F(LeavingRun, StopSignalsEndThroughTheNormalExit) {
    for (const bool headless : {true, false}) {
        for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
            const std::string what =
                std::string(headless ? "headless " : "windowed ") + strsignal(signal_number);
            std::vector<std::string> args = {"--run-for", "2000000000", "quest.rpg"};
            if (headless) args.insert(args.begin(), "--headless");
            test::ChildProcess child(test::vellum_binary(), args, options());
            ASSERT_TRUE(appears_within(temp / "playing.tmp" / "quest.gen", 30s)) << what;
            child.send(signal_number);
            const auto result = child.wait(30s);
            EXPECT_FALSE(result.timed_out) << what;
            EXPECT_EQ(result.status, 128 + signal_number) << what << ": " << result.err;
            EXPECT_TRUE(nothing_left_behind()) << what;
        }
    }
}

// A file that never was an archive is said to be none, once, before any notice; the player
// ends with status 2 and leaves nothing behind, while a damaged archive still plays. A fifo in the
// game's place is refused before the lock is taken, so a second player gets the refusal and not the
// lock error.
TEST_F(LeavingRun, FilesThatAreNoGameAreRefusedClearly) {
    test::write_file(dir / "empty.rpg", "");
    test::write_file(dir / "notes.rpg", "a shopping list\nbread\n");
    ASSERT_EQ(::mkfifo((dir / "pipe.rpg").c_str(), 0600), 0);
    test::write_file(dir / "damaged.rpg",
                     test::encode_archive({{"DAMAGED.GEN", "general"}}) + std::string(80, '?'));
    data::WorkingDirectory holder;
    const struct {
        const char* game;
        int status;
        std::string said;
        bool locked;  // another player holds the lock meanwhile
    } cases[] = {
        {"empty.rpg", 2, (dir / "empty.rpg").string() + " is not a game archive: the file is empty",
         false},
        {"notes.rpg", 2, (dir / "notes.rpg").string() + " is not a game archive: it holds no lump",
         false},
        {"pipe.rpg", 2, "pipe.rpg is a fifo, not a game archive", true},
        {"damaged.rpg", 0, "", false},
    };
    for (const auto& c : cases) {
        if (c.locked) {
            ASSERT_EQ(holder.prepare(data::working_directory_for(temp)),
                      data::PrepareStatus::Ready);
        }
        const auto result = run({"--headless", "--run-for", "5000", c.game});
        EXPECT_FALSE(result.timed_out) << c.game;
        EXPECT_EQ(result.status, c.status) << c.game << ": " << result.err;
        EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("is already running"), std::string::npos) << result.err;
        holder.shut_down();
        EXPECT_TRUE(nothing_left_behind()) << c.game;
    }
}

// Unpacking onto a full disk stops the start with the reason and removes what it wrote.
void expect_unpacking_stops_for_want_of_room(const test::ProcessResult& result,
                                             const std::string& reason) {
    EXPECT_FALSE(result.timed_out);
    EXPECT_NE(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("not enough space to unpack "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("playing.tmp: " + reason), std::string::npos) << result.err;
}

TEST_F(LeavingRun, AFileSizeLimitWhileUnpackingStopsTheStart) {
    test::write_archive(game, {{"QUEST.GEN", "general"}, {"quest.mxs", std::string(200000, 'm')}});
    auto o = options();
    o.file_size_limit = 100000;
    const auto result = run({"--headless", "--run-for", "1000", "quest.rpg"}, o);
    expect_unpacking_stops_for_want_of_room(result, "File too large");
    EXPECT_TRUE(nothing_left_behind());
}

TEST_F(LeavingRun, AFullFileSystemWhileUnpackingStopsTheStart) {
    test::write_archive(game, {{"QUEST.GEN", "general"}, {"quest.mxs", std::string(400000, 'm')}});
    auto o = options();
    o.small_file_system = temp;
    o.small_file_system_bytes = 128 * 1024;
    // What the child leaves is judged inside its own mount, by a shell run after the player.
    const auto result =
        test::run_process("/bin/sh",
                          {"-c",
                           "\"$0\" --headless --run-for 1000 quest.rpg; s=$?; ls -A \"$TEMP\"; "
                           "exit $s",
                           test::vellum_binary().string()},
                          o);
    if (result.status == test::kNoSmallFileSystem &&
        result.err.find("cannot make a small file system") != std::string::npos) {
        GTEST_SKIP() << "no mount namespace for a small file system here";
    }
    expect_unpacking_stops_for_want_of_room(result, "No space left on device");
    EXPECT_EQ(result.out, "") << "left in the full file system";
}

// F12 beside the archive with every screenshot name taken by a planted link, and the debug
// log planted as a link or a fifo: no link is followed, the player does not hang, and the
// missing screenshot is said in a plain log only.
TEST_F(LeavingRun, PlantedLinksBesideTheGameAndAsTheLogAreNotFollowed) {
    fs::copy_file(VELLUM_DEMO_RPG, dir / "demo.rpg");
    test::write_file(dir / "precious", "keep");
    for (int n = 0; n < 100; ++n) {
        fs::create_symlink(dir / "precious", dir / ("demo" + std::to_string(n) + ".bmp"));
    }
    test::write_file(dir / "timeline.txt", "1600 tap F12\n");
    const fs::path log = dir / "g_debug.txt";
    const struct {
        const char* what;
        void (*plant)(const fs::path& log, const fs::path& target);
        bool logged;
    } cases[] = {
        {"a link", [](const fs::path& log, const fs::path& t) { fs::create_symlink(t, log); },
         false},
        {"a fifo", [](const fs::path& log, const fs::path&) { ::mkfifo(log.c_str(), 0600); },
         false},
        {"a plain file", [](const fs::path& log, const fs::path&) { test::write_file(log, ""); },
         true},
    };
    for (const auto& c : cases) {
        c.plant(log, dir / "precious");
        const auto result =
            run({"--headless", "--input", "timeline.txt", "--run-for", "2000", "demo.rpg"});
        EXPECT_FALSE(result.timed_out) << c.what;
        EXPECT_EQ(result.status, 0) << c.what << ": " << result.err;
        EXPECT_EQ(test::read_file(dir / "precious"), "keep") << c.what;
        if (c.logged) {
            EXPECT_NE(test::read_file(log).find("no screenshot taken"), std::string::npos);
        }
        fs::remove(log);
    }
    for (int n = 0; n < 100; ++n) {
        EXPECT_TRUE(fs::is_symlink(dir / ("demo" + std::to_string(n) + ".bmp"))) << n;
    }
}

}  // namespace
}  // namespace vellum::app
