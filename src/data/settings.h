#pragma once
// The player's own settings, from "vellum.ini": texts the game's notices show that belong to
// whoever distributes this player. Also where the player keeps its own files ("vellum.ini",
// "joyset.ini"): beside the executable, or in the user's config folder for an installed player.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "data/file.h"

namespace vellum::data {

inline constexpr const char* kSettingsFileName = "vellum.ini";

struct Settings {
    // Where a newer player can be had: the last line of the "Unsupported RPG File" notice.
    std::string update_address = "the Vellum home page";
    // Whom a crash report goes to.
    std::string support_address = "the Vellum developers";
};

// "key=value" lines, "#" comments; unknown keys and malformed lines are ignored. Values are
// trimmed; an empty value keeps the default.
Settings parse_settings(std::string_view text);

// The folders that hold the player's own files.
struct SettingsFolders {
    // Searched in order: a file is read from the first folder that has it.
    std::vector<std::filesystem::path> read;
    // Where the player writes them; empty when it has nowhere to (no home folder).
    std::filesystem::path write;
};

// The folders for a player whose executable lives in exe_directory. A player that is not
// installed keeps everything beside its executable, as it always has. An installed one writes
// to "$XDG_CONFIG_HOME/vellum" (else "$HOME/.config/vellum"; relative values are ignored, as
// the desktop's rules ask) and reads from there first, then from beside the executable, where
// a distributor may leave a "vellum.ini".
SettingsFolders settings_folders(const std::filesystem::path& exe_directory, bool installed,
                                 std::string_view xdg_config_home, std::string_view home);

// Whether the player in exe_directory counts as installed: the folder cannot be written, or
// it is the bin/ of an installed tree (with share/vellum/ beside it), which matters where the
// player runs as root and could write anywhere.
bool installed_player(const std::filesystem::path& exe_directory);

// settings_folders for this process: installed_player and the environment.
SettingsFolders settings_folders_for(const std::filesystem::path& exe_directory);

// The named file from the first read folder that has one; closed when none has.
File open_settings_file(const SettingsFolders& folders, const std::string& name);

// The write folder made when missing (private to the user, parents included).
// False when there is no write folder or it cannot be made.
bool make_write_folder(const SettingsFolders& folders);

// "vellum.ini" from the folders, or the defaults when there is none.
Settings load_settings(const SettingsFolders& folders);

}  // namespace vellum::data
