#pragma once
// Which archive to play: the command line's, else the one named after the executable beside
// it. The game browser will be the last resort.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vellum::app {

struct ProgramPaths {
    std::filesystem::path current_directory;
    std::filesystem::path exe_directory;
    // The executable's base name without its extension, in upper case.
    std::string exe_name;
};

ProgramPaths program_paths();

// exe_name from an executable's path: "/opt/quest/Quest.exe" gives "QUEST".
std::string exe_name_of(const std::filesystem::path& executable);

// A regular file that can be opened for reading.
bool file_exists(const std::filesystem::path& path);

// Why the command line's game cannot be played although it exists: a fifo, a device or a
// socket in the game's place, which opening would hang on or read from for ever. Empty for a
// plain file, and for a missing game or a directory, which fall through to the other choices.
std::string unplayable_game_path(const std::string& command_line_game, const ProgramPaths& paths);

std::optional<std::filesystem::path> choose_game_file(const std::string& command_line_game,
                                                      const ProgramPaths& paths);

// What to say when no game was found: the files looked for, how to name one, and where a
// demo game is when there is one beside the player (an installed tree's share/vellum/, or a
// build tree's demo/). Line by line, for the console and the window alike.
std::vector<std::string> no_game_lines(const std::string& command_line_game,
                                       const ProgramPaths& paths);

// The lock error, line by line, as printed on the console.
std::vector<std::string> lock_error_lines(const std::string& exe_name,
                                          const std::filesystem::path& working_directory,
                                          int error_number);

}  // namespace vellum::app
