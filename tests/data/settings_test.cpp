/*
 * Works out where settings are read from and written to, then reads and creates those places on
 * disk. settings_folders decides from plain arguments, so its table needs no real environment, and
 * it gives an ordered list to read and one folder to write. load_settings takes the first listed
 * folder that has the file, and make_write_folder must run before anything is saved to a folder
 * that may not exist yet.
 */
#include "data/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace vellum::data {
namespace {

namespace fs = std::filesystem;

TEST(SettingsFolders, BesideTheExecutableUnlessInstalled) {
    const fs::path exe = "/opt/vellum/bin";
    const struct {
        bool installed;
        std::string xdg, home;
        std::vector<fs::path> read;
        fs::path write;
    } cases[] = {
        // A player in its build tree keeps to its own folder, whatever the environment says.
        {false, "/home/ann/.cfg", "/home/ann", {exe}, exe},
        {true,
         "/home/ann/.cfg",
         "/home/ann",
         {"/home/ann/.cfg/vellum", exe},
         "/home/ann/.cfg/vellum"},
        {true, "", "/home/ann", {"/home/ann/.config/vellum", exe}, "/home/ann/.config/vellum"},
        // A relative XDG_CONFIG_HOME is not to be used; nor is a relative HOME.
        {true, "cfg", "/home/ann", {"/home/ann/.config/vellum", exe}, "/home/ann/.config/vellum"},
        {true, "", "home", {exe}, ""},
        {true, "", "", {exe}, ""},
    };
    // The empty write path in the last two rows means there is nowhere to save; the folder of the
    // executable can still be read.
    for (const auto& c : cases) {
        const auto folders = settings_folders(exe, c.installed, c.xdg, c.home);
        EXPECT_EQ(folders.read, c.read) << c.xdg << " " << c.home;
        EXPECT_EQ(folders.write, c.write) << c.xdg << " " << c.home;
    }
}

TEST(SettingsFolders, AnInstalledTreeOrAFolderThatCannotBeWritten) {
    test::TempDir dir;
    fs::create_directories(dir / "prefix" / "bin");
    fs::create_directories(dir / "build");
    EXPECT_FALSE(installed_player(dir / "build"));
    EXPECT_FALSE(installed_player(dir / "prefix" / "bin"));  // no share/vellum/ beside it
    fs::create_directories(dir / "prefix" / "share" / "vellum");
    EXPECT_TRUE(installed_player(dir / "prefix" / "bin"));

    ::chmod((dir / "build").c_str(), 0555);
    // Root may write whatever the mode bits say, so taking them away proves something only for an
    // ordinary user.
    if (::geteuid() != 0) {
        EXPECT_TRUE(installed_player(dir / "build"));
    }
    ::chmod((dir / "build").c_str(), 0755);
}

TEST(SettingsFolders, TheFirstFolderWithTheFileGivesIt) {
    test::TempDir dir;
    const auto config = dir / "config" / "vellum";
    const auto exe = dir / "bin";
    fs::create_directory(exe);
    // The order of the read list is the order of preference: config comes before exe.
    const SettingsFolders folders{{config, exe}, config};

    // Neither folder has the file, and config does not even exist, so the defaults stand.
    EXPECT_EQ(load_settings(folders).support_address, Settings{}.support_address);
    test::write_file(exe / kSettingsFileName, "support_address=beside\nupdate_address=beside\n");
    EXPECT_EQ(load_settings(folders).support_address, "beside");

    // The user's file wins whole: what it leaves out is the default, not the other file's.
    ASSERT_TRUE(make_write_folder(folders));
    // The spaces around the key and value are dropped. update_address is left out on purpose,
    // while the file beside the executable does set it.
    test::write_file(config / kSettingsFileName, "support_address = mine \n");
    const auto settings = load_settings(folders);
    EXPECT_EQ(settings.support_address, "mine");
    EXPECT_EQ(settings.update_address, Settings{}.update_address);
}

TEST(SettingsFolders, TheWriteFolderIsMadePrivate) {
    test::TempDir dir;
    const auto config = dir / "home" / ".config" / "vellum";
    // Three levels are missing here. Each one that gets made must be private, not just the last.
    ASSERT_TRUE(make_write_folder({{config}, config}));
    struct stat st {};
    for (const auto& made : {dir / "home", dir / "home" / ".config", config}) {
        ASSERT_EQ(::stat(made.c_str(), &st), 0) << made;
        // The mask removes the file type bits, which stat returns in the same field.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
    }
    EXPECT_TRUE(make_write_folder({{config}, config})) << "an existing folder will do";

    test::write_file(dir / "plain", "");
    // A folder cannot be made below a plain file, and an empty path, as settings_folders gives
    // without a usable home, must fail too.
    EXPECT_FALSE(make_write_folder({{}, dir / "plain" / "vellum"}));
    EXPECT_FALSE(make_write_folder({{}, {}}));
}

}  // namespace
}  // namespace vellum::data
