#pragma once
// What the window's title bar calls a game.

#include <filesystem>
#include <string>

namespace vellum::app {

// The title record of the game's unpacked "browse.txt" when it holds one, else the archive's
// file name. Bytes a title bar could garble are shown as '?'.
std::string game_name(const std::filesystem::path& working_directory,
                      const std::filesystem::path& game_file);

}  // namespace vellum::app
