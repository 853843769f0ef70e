#pragma once
// The game browser: when no game is named and none lies beside the player, the user walks the
// folders and picks a ".rpg" archive, listed under the title its "browse.txt" gives.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/game.h"

namespace vellum::app {

enum BrowseKind : int {
    kBrowseDrive = 0,
    kBrowseDirectory = 1,
    kBrowseSubdirectory = 2,
    kBrowseGame = 3
};

inline constexpr std::size_t kBrowseEntries = 256;

struct BrowseEntry {
    int kind = kBrowseDrive;
    std::string text;              // as shown
    std::filesystem::path target;  // the folder it opens, or the game file, by its real name
    std::string about;             // the bottom line while selected
};

// The title and description an archive's "browse.txt" gives, read from inside the archive.
struct BrowseTitle {
    bool found = false;
    std::string title;
    std::string description;
};
BrowseTitle read_browse_title(const std::filesystem::path& archive);

// The places offered as drives: the file system's root and the user's home.
struct BrowsePlaces {
    std::filesystem::path root = "/";
    std::filesystem::path home;
};
BrowsePlaces browse_places();

// What listing a folder needs from the program: the clock (seconds), and a call after each
// entry is added (for the progress dots).
struct ListingHooks {
    std::function<double()> now = [] { return 0.0; };
    std::function<void(std::size_t count)> added = [](std::size_t) {};
};

// The entries for `folder` (which ends in a separator): the drives, the folder's path one
// component at a time, its subfolders and its games, the last two sorted by first character,
// subfolders first. Archives are opened for their titles only in the first 15 seconds. At most
// kBrowseEntries; what did not fit is named once in the debug log.
std::vector<BrowseEntry> list_folder(const std::filesystem::path& folder,
                                     const BrowsePlaces& places, const ListingHooks& hooks = {});

// Where the cursor starts: on the current folder's entry, then on the first game.
int browse_start_cursor(const std::vector<BrowseEntry>& entries);

// Shows the browser from `folder` and returns the chosen game's full path, or an empty path
// when the user leaves with Esc. With `fade`, the screen fades in from black after the first
// frame.
std::filesystem::path browse_games(game::Game& game, std::filesystem::path& folder, bool fade);

}  // namespace vellum::app
