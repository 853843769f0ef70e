/*
 * Checks the game browser from the inside and from the outside. Most tests write small archives
 * and folders into a temporary directory, then compare what the listing or the title reader makes
 * of them. The last one starts the real player with timed keys and judges it by its screen
 * captures and by what it leaves on disk.
 */
#include "app/browser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "builder/lumps.h"
#include "support/fixtures.h"
#include "support/process.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"

namespace vellum::app {
namespace {

namespace fs = std::filesystem;

// Writes the least an archive needs to be listed under a title: a name lump and an encoded browse
// lump. An empty title is still written, which is a different case from having no browse lump.
void write_game(const fs::path& file, const std::string& title, const std::string& about = "") {
    test::write_archive(file, {{"ARCHINYM.LMP", "game\r\n"},
                               {"BROWSE.TXT", builder::encode_browse({title, about})}});
}

// What the list shows, kind and text, after the drive and the path.
std::vector<std::string> listed(const std::vector<BrowseEntry>& entries) {
    // Relies on drives and path folders having lower kinds than subdirectories, so the machine's
    // own path to the temporary directory drops out of the comparison.
    std::vector<std::string> out;
    for (const auto& e : entries) {
        if (e.kind >= kBrowseSubdirectory) out.push_back(std::to_string(e.kind) + " " + e.text);
    }
    return out;
}

BrowsePlaces root_only() {
    return {"/", ""};
}

TEST(Browser, ListsFoldersFirstThenGamesUnderTheirTitlesByFirstCharacter) {
    test::TempDir dir;
    test::write_archive(dir / "a.rpg", {{"ARCHINYM.LMP", "a\r\n"}});  // no browse.txt
    write_game(dir / "b.rpg", "Quest", "A long road");
    write_game(dir / "Zed.RPG", "");  // an empty title: the file name
    std::ofstream(dir / "notes.txt") << "not a game";
    std::ofstream(dir / "c.rpg") << "not an archive either";
    fs::create_directory(dir / "maps");
    fs::create_directory(dir / "Art");
    fs::create_directory(dir / "old.tmp");

    const auto entries = list_folder(dir.path() / "", root_only());
    // Quest comes from b.rpg but sorts under Q, after c.rpg, so the shown text sets the order and
    // not the file name. c.rpg is listed although it is no archive, while notes.txt and old.tmp
    // are left out. Folder names appear in capitals and the file name Zed.RPG in small letters.
    EXPECT_EQ(listed(entries), (std::vector<std::string>{"2 ART", "2 MAPS", "3 a.rpg", "3 c.rpg",
                                                         "3 Quest", "3 zed.rpg"}));
    // The real names are kept for opening; the description goes to the bottom line.
    const auto zed = std::find_if(entries.begin(), entries.end(),
                                  [](const BrowseEntry& e) { return e.text == "zed.rpg"; });
    ASSERT_NE(zed, entries.end());
    EXPECT_EQ(zed->target, dir / "Zed.RPG");
    const auto quest = std::find_if(entries.begin(), entries.end(),
                                    [](const BrowseEntry& e) { return e.text == "Quest"; });
    EXPECT_EQ(quest->about, "A long road");
    const auto art = std::find_if(entries.begin(), entries.end(),
                                  [](const BrowseEntry& e) { return e.text == "ART"; });
    // Joining an empty name adds the final slash that folder targets carry.
    EXPECT_EQ(art->target, dir / "Art" / "");
    // The cursor starts on the first game.
    EXPECT_EQ(entries[static_cast<std::size_t>(browse_start_cursor(entries))].text, "a.rpg");
}

TEST(Browser, ThePathIsOneEntryAComponentLeadingBackUp) {
    test::TempDir dir;
    fs::create_directories(dir / "one" / "two");
    const auto inner = dir / "one" / "two" / "";
    const auto entries = list_folder(inner, {"/", "/home/someone"});
    // How many folders lead to the temporary one depends on the machine, so only the two ends of
    // the list are checked. The second place went in without a final slash and has to come back
    // with one.
    ASSERT_GE(entries.size(), 4u);
    EXPECT_EQ(entries[0].kind, kBrowseDrive);
    EXPECT_EQ(entries[0].target, fs::path("/"));
    EXPECT_EQ(entries[1].kind, kBrowseDrive);
    EXPECT_EQ(entries[1].target, fs::path("/home/someone/"));
    const auto& last = entries.back();
    EXPECT_EQ(last.kind, kBrowseDirectory);
    EXPECT_EQ(last.text, "two/");
    EXPECT_EQ(last.target, inner);
    const auto& parent = entries[entries.size() - 2];
    EXPECT_EQ(parent.text, "one/");
    EXPECT_EQ(parent.target, dir / "one" / "");
    // An empty folder: the cursor stays on the folder's own entry.
    EXPECT_EQ(browse_start_cursor(entries), static_cast<int>(entries.size()) - 1);
}

TEST(Browser, TitlesStopAfterFifteenSecondsAndTheListStopsAtItsSize) {
    test::TempDir dir;
    // 300 games are more than the list is expected to hold, and counting from 1000 keeps the file
    // names equally long and distinct.
    for (int i = 0; i < 300; ++i)
        write_game(dir / ("g" + std::to_string(1000 + i) + ".rpg"), "Title");
    double clock = 0;
    ListingHooks hooks;
    // Every archive opened takes a tenth of a second.
    hooks.now = [&] { return clock += 0.1; };
    const auto entries = list_folder(dir.path() / "", root_only(), hooks);
    ASSERT_EQ(entries.size(), kBrowseEntries);
    int titled = 0;
    for (const auto& e : entries) titled += e.text == "Title";
    EXPECT_GT(titled, 100);
    EXPECT_LT(titled, 160);
    // Nothing listed twice: no entry was written over.
    std::set<fs::path> targets;
    for (const auto& e : entries) targets.insert(e.target);
    EXPECT_EQ(targets.size(), entries.size());
}

TEST(BrowseTitle, AnyBytesAreSafe) {
    test::TempDir dir;
    // The lump starts with a two-byte length, low byte first: ff 7f is 32767 and is held at 38,
    // and 00 80 is negative and gives no title. A zero byte inside the title comes back as a
    // space. The strings are built with explicit sizes because a zero byte would otherwise end
    // them, and one literal is split so that the letter a is not read as part of the hex escape.
    const struct {
        std::string lump;
        std::string title;
    } cases[] = {
        {"", ""},
        {"\x05", ""},
        {std::string("\x04\x00Ques", 6), "Ques"},  // the title's record cut short
        {std::string("\xff\x7f", 2) + std::string(38, 'x'),
         std::string(38, 'x')},  // length held at 38
        {std::string("\x03\x00"
                     "a\0b",
                     5),
         "a b"},
        {std::string("\x00\x80", 2), ""},  // a negative length
    };
    for (const auto& c : cases) {
        test::write_archive(dir / "g.rpg", {{"BROWSE.TXT", c.lump}});
        const auto title = read_browse_title(dir / "g.rpg");
        // Found means that the lump is there, even when it is empty or damaged; only a file that
        // is no archive, or is missing, gives false below.
        EXPECT_TRUE(title.found);
        EXPECT_EQ(title.title, c.title) << c.lump.size();
    }
    std::ofstream(dir / "junk.rpg") << "\xff\xfe garbage";
    EXPECT_FALSE(read_browse_title(dir / "junk.rpg").found);
    EXPECT_FALSE(read_browse_title(dir / "missing.rpg").found);
}

// The real player without a game: into a folder, the demo picked there, its title, Esc back to
// the browser, and Esc out of the player, leaving nothing in the temporary folder.
TEST(Browser, PlaysAGamePickedFromAFolderAndComesBackToIt) {
    test::TempDir dir;
    fs::create_directories(dir / "games");
    fs::create_directories(dir / "temp");
    fs::copy_file(VELLUM_DEMO_RPG, dir / "games" / "Demo.rpg");
    // Down moves to GAMES, which sorts ahead of TEMP, the first Enter opens it and the second
    // starts the demo. The gaps before each capture give the player time to change screens.
    std::ofstream(dir / "keys.txt") << "300 tap Down\n500 tap Enter\n700 tap Enter\n3500 capture\n"
                                       "4000 tap Esc\n6000 capture\n6500 tap Esc\n";
    test::ProcessOptions options;
    options.cwd = dir.path();
    options.env["TEMP"] = (dir / "temp").string();
    const auto result =
        test::run_process(test::vellum_binary(), {"--headless", "--input", "keys.txt"}, options);
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string folder = (dir / "games" / "").string();
    // The browser shows at most the last 38 characters of a path, so a path of 50 loses its first
    // 12.
    const std::string shown = folder.size() > 38 ? folder.substr(folder.size() - 38) : folder;
    const auto title = test::bitmap_pixels(dir / "capture-3500.bmp");
    // Without this check an absent capture could pass the next one, which only asks that the text
    // is not there.
    ASSERT_EQ(title.size(), 64000u);
    EXPECT_FALSE(test::shows_text(title, shown, 9, 7, 15)) << "the game's title is up";
    EXPECT_TRUE(test::shows_text(test::bitmap_pixels(dir / "capture-6000.bmp"), shown, 9, 7, 15));
    EXPECT_TRUE(fs::is_empty(dir / "temp"));
}

}  // namespace
}  // namespace vellum::app
