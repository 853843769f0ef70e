#include "data/debug_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace vellum::data {
namespace {

namespace fs = std::filesystem;

// Whatever stands at "g_debug.txt", a line goes only into a plain file there: a planted link
// is not followed, and a fifo neither hangs the game nor takes the text.
TEST(DebugLog, WritesOnlyIntoAPlainFileOfThatName) {
    test::TempDir dir;
    test::ScopedCwd cwd(dir.path());
    test::write_file(dir / "target", "kept");
    using Plant = void (*)(const fs::path& log, const fs::path& target);
    const struct {
        const char* what;
        Plant plant;
        const char* after;  // the log's text afterwards, nullptr where nothing may be written
    } cases[] = {
        {"nothing", [](const fs::path&, const fs::path&) {}, "line\n"},
        {"a plain file",
         [](const fs::path& log, const fs::path&) { test::write_file(log, "old\n"); },
         "old\nline\n"},
        {"a link to a file",
         [](const fs::path& log, const fs::path& target) { fs::create_symlink(target, log); },
         nullptr},
        {"a dangling link",
         [](const fs::path& log, const fs::path& target) {
             fs::create_symlink(target.string() + ".new", log);
         },
         nullptr},
        {"a fifo", [](const fs::path& log, const fs::path&) { ::mkfifo(log.c_str(), 0600); },
         nullptr},
        {"a directory", [](const fs::path& log, const fs::path&) { fs::create_directory(log); },
         nullptr},
    };
    const fs::path log = dir / kDebugLogName;
    for (const auto& c : cases) {
        c.plant(log, dir / "target");
        const auto type = fs::symlink_status(log).type();
        debug_log("line");
        if (c.after) {
            EXPECT_EQ(test::read_file(log), c.after) << c.what;
        } else {
            EXPECT_EQ(fs::symlink_status(log).type(), type) << c.what;
        }
        EXPECT_EQ(test::read_file(dir / "target"), "kept") << c.what;
        EXPECT_FALSE(fs::exists(dir / "target.new")) << c.what;
        fs::remove_all(log);
    }
}

}  // namespace
}  // namespace vellum::data
