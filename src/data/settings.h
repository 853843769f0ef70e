#pragma once
// The player's own settings, from "vellum.ini" beside the executable: texts the game's
// notices show that belong to whoever distributes this player.

#include <filesystem>
#include <string>
#include <string_view>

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
// The file in directory, or the defaults when there is none.
Settings load_settings(const std::filesystem::path& directory);

}  // namespace vellum::data
